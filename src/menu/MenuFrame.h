// The parts of the menu every panel shares: the balance counters on each panel's bar, the
// loading panel and the start of a run, and the message panel that says why a deal did not
// happen.
#pragma once
#include "engine/Animator.h"
#include "menu/MenuFeature.h"

namespace puka {

/// The coins, diamonds, energy and hearts of the main bar and of the shop's, inventory's,
/// skins' and quests' bars; they show what has landed, not a prize still flying to them.
class MenuCounters final : public MenuFeature {
public:
    using MenuFeature::MenuFeature;
    static void describe(MenuTable<MenuCounters>& t);
    void refresh();

    Text* Tcoins = nullptr;
    Text* Tdiamonds = nullptr;
    Text* Tenergy = nullptr;
    Text* Theart = nullptr;
    Text* Tticket = nullptr;
    Text* TshopCoin = nullptr;
    Text* TshopDiamond = nullptr;
    Text* TshopEnergy = nullptr;
    Text* TshopHeart = nullptr;
    Text* ITcoin = nullptr;
    Text* ITdiamond = nullptr;
    Text* ITenergy = nullptr;
    Text* ITheart = nullptr;
    Text* TskinCoin = nullptr;
    Text* TskinDiamond = nullptr;
    Text* TskinEnergy = nullptr;
    Text* TskinHeart = nullptr;
    Text* TquestCoin = nullptr;
    Text* TquestDiamond = nullptr;
    Text* TquestEnergy = nullptr;
    Text* TquestHeart = nullptr;
};

/// The loading panel over the scene's first seconds, the play buttons, and the run's start.
class MenuPlay final : public MenuFeature {
public:
    using MenuFeature::MenuFeature;
    static void describe(MenuTable<MenuPlay>& t);
    void awake();
    void start();

    GameObject* Ploading = nullptr;
    Animator* Aloading = nullptr;
    GameObject* Ploader = nullptr;
    GameObject* PnotEnoughEnergy = nullptr;
    Text* TnotEnoughEnergy = nullptr;  // names what is missing: energy, hearts or both (optional)
    GameObject* PComingSoon = nullptr;

    void playEndless();
    void playPuzzle();
    void PnotEnergyHide();
    void showPloader();
    void waitingPlay();
    void PloadingHide();
    /// Play was pressed: the scene is about to change.
    [[nodiscard]] bool starting() const { return runStarting_; }

private:
    bool runStarting_ = false;
};

/// The message panel: why a deal or a store purchase did not happen.
class MenuMessage final : public MenuFeature {
public:
    using MenuFeature::MenuFeature;
    static void describe(MenuTable<MenuMessage>& t);

    GameObject* Pmessage = nullptr;
    Text* Tmessage = nullptr;

    /// Opens the panel with the translation of `phraseKey` and the error cue.
    void showMessage(const char* phraseKey);

    /// Messages of the panel (phrase keys).
    static constexpr const char* kBalanceFullMessage = "MENU BALANCE FULL";
    static constexpr const char* kStoreUnavailableMessage = "MENU STORE UNAVAILABLE";
    static constexpr const char* kStoreDeclinedMessage = "MENU STORE DECLINED";
};

}  // namespace puka
