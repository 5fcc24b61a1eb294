// The parts of the menu every panel shares: the bars' counters, the loading panel and the
// start of a run, and the message panel.
#include "menu/MenuFrame.h"

#include <string>

#include "engine/Engine.h"
#include "menu/MenuPrizeFlight.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "services/soundManager.h"

namespace puka {

namespace {
constexpr float kLoadingHideDelay = 2.0f;  // s after the scene starts
constexpr float kMessageSeconds = 1.0f;    // self-closing message panels
constexpr float kLoaderDelay = 2.0f;       // s after play: the loading indicator shows
constexpr float kPlayDelay = 5.0f;         // s after play: the run scene replaces the menu
}  // namespace

// ---- the bars' counters ----

void MenuCounters::describe(MenuTable<MenuCounters>& t) {
    using M = MenuCounters;
    t.field("Tcoins", &M::Tcoins).field("Tdiamonds", &M::Tdiamonds).field("Tenergy", &M::Tenergy)
        .field("Theart", &M::Theart).field("Tticket", &M::Tticket).field("TshopCoin", &M::TshopCoin)
        .field("TshopDiamond", &M::TshopDiamond).field("TshopEnergy", &M::TshopEnergy).field("TshopHeart", &M::TshopHeart)
        .field("ITcoin", &M::ITcoin).field("ITdiamond", &M::ITdiamond).field("ITenergy", &M::ITenergy)
        .field("ITheart", &M::ITheart).field("TskinCoin", &M::TskinCoin).field("TskinDiamond", &M::TskinDiamond)
        .field("TskinEnergy", &M::TskinEnergy).field("TskinHeart", &M::TskinHeart).field("TquestCoin", &M::TquestCoin)
        .field("TquestDiamond", &M::TquestDiamond).field("TquestEnergy", &M::TquestEnergy)
        .field("TquestHeart", &M::TquestHeart);
}

void MenuCounters::refresh() {
    const MenuPrizeFlight& flight = menu().prizes();
    auto shown = [&flight](const int& field) { return flight.shown(field); };
    setText(Tcoins, shown(Profile::coin));
    setText(Tdiamonds, shown(Profile::diamond));
    setText(Tenergy, shown(Profile::energy));
    setText(Theart, shown(Profile::heart));
    setText(Tticket, shown(Profile::ticketSpin));
    setText(TshopCoin, shown(Profile::coin));
    setText(TshopDiamond, shown(Profile::diamond));
    setText(TshopEnergy, shown(Profile::energy));
    setText(TshopHeart, shown(Profile::heart));
    setText(ITcoin, shown(Profile::coin));
    setText(ITdiamond, shown(Profile::diamond));
    setText(ITenergy, shown(Profile::energy));
    setText(ITheart, shown(Profile::heart));
    setText(TskinCoin, shown(Profile::coin));
    setText(TskinDiamond, shown(Profile::diamond));
    setText(TskinEnergy, shown(Profile::energy));
    setText(TskinHeart, shown(Profile::heart));
    setText(TquestCoin, shown(Profile::coin));
    setText(TquestDiamond, shown(Profile::diamond));
    setText(TquestEnergy, shown(Profile::energy));
    setText(TquestHeart, shown(Profile::heart));
}

// ---- loading and play ----

void MenuPlay::describe(MenuTable<MenuPlay>& t) {
    using M = MenuPlay;
    t.field("Ploading", &M::Ploading).field("Aloading", &M::Aloading).field("Ploader", &M::Ploader)
        .field("PnotEnoughEnergy", &M::PnotEnoughEnergy).field("TnotEnoughEnergy", &M::TnotEnoughEnergy)
        .field("PComingSoon", &M::PComingSoon);
    t.method("playEndless", &M::playEndless).method("playPuzzle", &M::playPuzzle);
    panelOp(t, "PcomingsoonHide", &M::PComingSoon, false);
    t.method("PnotEnergyHide", &M::PnotEnergyHide).method("showPloader", &M::showPloader)
        .method("waitingPlay", &M::waitingPlay).method("PloadingHide", &M::PloadingHide);
}

void MenuPlay::awake() {
    show(Ploading);
    hide(Ploader);
}

void MenuPlay::start() {
    if (Aloading) Aloading->setBool("Opens", true);
    invoke("PloadingHide", kLoadingHideDelay);
}

// ---- starting a run ----

void MenuPlay::playEndless() {
    soundManager::cue(&soundManager::btnClick);
    // The loading panel covers the play button, but a second call (a script, a queued tap)
    // must not spend a second energy for the same run.
    if (runStarting_) return;
    if (Profile::energy < 1 || Profile::heart < 1) {
        engine().log().info("not enough energy");
        soundManager::cue(&soundManager::errorPopAudio);
        // Only what is missing: a player short of hearts alone is not sent to look for energy.
        setPhrase(TnotEnoughEnergy, Profile::energy >= 1 ? "MENU NOT HEART" : Profile::heart >= 1 ? "MENU NOT ENERGY ONLY" : "MENU NOT ENERGY");
        show(PnotEnoughEnergy);
        invoke("PnotEnergyHide", kMessageSeconds);
        return;
    }
    runStarting_ = true;
    soundManager::cue(&soundManager::AudioLoading);
    show(Ploading);
    if (Aloading) Aloading->setBool("Closes", true);
    auto& prefs = engine().prefs();
    spend(prefs, Profile::energy, 1);
    gain(prefs, Profile::cekQuest[4], 1);
    gain(prefs, Profile::clickEndless, 1);
    invoke("waitingPlay", kPlayDelay);
    invoke("showPloader", kLoaderDelay);
}

void MenuPlay::waitingPlay() { engine().loadScene("Gameplay"); }
void MenuPlay::showPloader() { show(Ploader); }
void MenuPlay::PnotEnergyHide() { hide(PnotEnoughEnergy); }

void MenuPlay::PloadingHide() {
    hide(Ploading);
    if (Aloading) Aloading->setBool("Opens", false);
}

void MenuPlay::playPuzzle() {
    clickPanel(PComingSoon, true);
    soundManager::cue(&soundManager::notifPopAudio);
}

// ---- the message panel ----

void MenuMessage::describe(MenuTable<MenuMessage>& t) {
    t.field("Pmessage", &MenuMessage::Pmessage).field("Tmessage", &MenuMessage::Tmessage);
    panelOp(t, "PmessageHide", &MenuMessage::Pmessage, false);
}

void MenuMessage::showMessage(const char* phraseKey) {
    setPhrase(Tmessage, phraseKey);
    soundManager::cue(&soundManager::errorPopAudio);
    show(Pmessage);
}

}  // namespace puka
