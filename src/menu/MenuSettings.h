// The settings button's panels: sound, language, credits and links, the exit confirmation and
// the games-service screens (MenuSettings); the redeem code (MenuRedeem); the rate-me prompt
// (MenuRateMe). The Comfort page is its own component (ComfortPage).
#pragma once
#include <vector>

#include "engine/Sprites.h"
#include "menu/MenuFeature.h"

namespace puka {

class MenuSettings final : public MenuFeature {
public:
    using MenuFeature::MenuFeature;
    static void describe(MenuTable<MenuSettings>& t);
    /// The remembered language applies before the first frame is drawn.
    void awake();
    void refreshSoundIcon();
    void refreshLanguageMarks();

    GameObject* Psettings = nullptr;
    GameObject* Planguage = nullptr;
    std::vector<GameObject*> languageMarks;  // the check on the current language's button: 0 en, 1 id
    GameObject* Pcredits = nullptr;
    Image* audioBTN = nullptr;      // the sound switch of the settings panel
    Image* audioBTNMenu = nullptr;  // the sound button of the main menu
    std::vector<Sprite> audioSwitch;  // 0 sound on, 1 muted
    GameObject* PexitGames = nullptr;

    void PLanguageShow();
    void PLanguageHide();
    void clickFlag();
    void languageEnglish();
    void languageIndonesian();
    void PcreditShow();
    void PcreditHide();
    void IGDorv();
    void IGBrenn();
    void audioSettings();
    void LrateMe();
    void LmoreGames();
    void LprivacyPolicy();
    void exitGame();
    void showAchievement();
    void showLeaderboard();

    /// A page opened from the settings takes their place, so the stack shows one close button;
    /// it gives them back when it closes.
    void openOverSettings(GameObject* page);
    void closeOverSettings(GameObject* page);
    /// Opens the address the settings file gives under `key` (http(s) only).
    void openSetting(const char* key);
    void useLanguage(const char* lang);

    /// The key under which the language choice is remembered.
    static constexpr const char* kLanguageKey = "language";

private:
    CoveredPage covered_;  // the settings, while a page opened from them shows
};

/// The redeem code: a gift given once, for the code the settings file names.
class MenuRedeem final : public MenuFeature {
public:
    using MenuFeature::MenuFeature;
    static void describe(MenuTable<MenuRedeem>& t);
    void refresh();

    GameObject* Predeems = nullptr;
    GameObject* PnotValidCode = nullptr;
    GameObject* PValidCode = nullptr;
    GameObject* PHaveCode = nullptr;
    GameObject* InputCode = nullptr;
    GameObject* BtnCode = nullptr;
    InputField* redeemInput = nullptr;
    int cekCodeUsed = 0;  // accepted redeem codes ("Mcode")

    void PredeemShow();
    void PredeemHide();
    void reedemNow();
    void PValidHide();
    void PnotValidHide();

private:
    bool redeemPending_ = false;  // a code was accepted and its notice is still up
};

/// The prompt to rate the game, every third run from the second.
class MenuRateMe final : public MenuFeature {
public:
    using MenuFeature::MenuFeature;
    static void describe(MenuTable<MenuRateMe>& t);
    void refresh();

    GameObject* PrateMe = nullptr;

    void PrateMeShow();
    void rateMaybe();
    void rateMeNow();
};

}  // namespace puka
