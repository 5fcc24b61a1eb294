// The small panels around the settings button: sound toggle, language, credits and links, the
// redeem code, the rate-me prompt, the exit confirmation and the games-service screens.
#include <string>

#include "engine/Engine.h"
#include "menu/MenuController.h"
#include "services/playGamesController.h"
#include "services/soundManager.h"

namespace puka {

namespace {
constexpr float kNoticeSeconds = 1.0f;                // redeem notices close themselves
constexpr const char* kDefaultRedeemCode = "pawsparkle";
constexpr int kRateEvery = 3;                          // the prompt comes at run counts 2, 5, 8, ...
constexpr int kRateAt = 2;

// The redeem gift.
constexpr int kGiftCoins = 50, kGiftDiamonds = 10, kGiftEnergy = 5, kGiftHearts = 3, kGiftSkin2 = 10, kGiftBoxes = 3;
}  // namespace

void MenuController::describeSettings(TypeBuilder<MenuController>& t) {
    using M = MenuController;
    t.field("Psettings", &M::Psettings).field("Planguage", &M::Planguage).field("languageMarks", &M::languageMarks).field("Pcredits", &M::Pcredits)
        .field("Predeems", &M::Predeems).field("PnotValidCode", &M::PnotValidCode).field("PValidCode", &M::PValidCode)
        .field("PHaveCode", &M::PHaveCode).field("InputCode", &M::InputCode).field("BtnCode", &M::BtnCode)
        .field("redeemInput", &M::redeemInput).field("audioBTN", &M::audioBTN).field("audioBTNMenu", &M::audioBTNMenu)
        .field("audioSwitch", &M::audioSwitch)
        .field("PexitGames", &M::PexitGames).field("PrateMe", &M::PrateMe).field("cekCodeUsed", &M::cekCodeUsed);
    t.method("PsettingShow", &M::PsettingShow).method("PsettingHide", &M::PsettingHide)
        .method("PLanguageShow", &M::PLanguageShow).method("PLanguageHide", &M::PLanguageHide)
        .method("clickFlag", &M::clickFlag).method("languageEnglish", &M::languageEnglish)
        .method("languageIndonesian", &M::languageIndonesian).method("PcreditShow", &M::PcreditShow)
        .method("PcreditHide", &M::PcreditHide).method("IGDorv", &M::IGDorv).method("IGBrenn", &M::IGBrenn)
        .method("PredeemShow", &M::PredeemShow).method("PredeemHide", &M::PredeemHide).method("reedemNow", &M::reedemNow)
        .method("PValidHide", &M::PValidHide).method("PnotValidHide", &M::PnotValidHide)
        .method("audioSettings", &M::audioSettings).method("PrateMeShow", &M::PrateMeShow)
        .method("rateMaybe", &M::rateMaybe).method("rateMeNow", &M::rateMeNow).method("LrateMe", &M::LrateMe)
        .method("LmoreGames", &M::LmoreGames).method("LprivacyPolicy", &M::LprivacyPolicy)
        .method("PexitGameShow", &M::PexitGameShow).method("PexitGameHide", &M::PexitGameHide)
        .method("exitGame", &M::exitGame).method("showAchievement", &M::showAchievement)
        .method("showLeaderboard", &M::showLeaderboard);
}

// ---- settings, language, credits ----

void MenuController::PsettingShow() {
    soundManager::cue(&soundManager::btnClick);
    show(Psettings);
}

void MenuController::PsettingHide() {
    soundManager::cue(&soundManager::btnClick);
    hide(Psettings);
}

void MenuController::PLanguageShow() {
    soundManager::cue(&soundManager::btnClick);
    openOverSettings(Planguage);
}

void MenuController::PLanguageHide() {
    soundManager::cue(&soundManager::btnClick);
    closeOverSettings(Planguage);
}

// A page opened from the settings takes their place, so the stack shows one close button; it
// gives them back when it closes.
void MenuController::openOverSettings(GameObject* page) {
    if (Psettings && Psettings->activeSelf()) {
        settingsUnder_ = page;
        hide(Psettings);
    }
    show(page);
}

void MenuController::closeOverSettings(GameObject* page) {
    hide(page);
    if (settingsUnder_ == page) show(Psettings);
    if (settingsUnder_ == page) settingsUnder_ = nullptr;
}

void MenuController::clickFlag() { soundManager::cue(&soundManager::btnClick); }
void MenuController::refreshLanguageMarks() {
    static constexpr const char* kLanguages[] = {"en", "id"};  // by languageMarks index
    const std::string& now = engine().localization().language();
    for (std::size_t i = 0; i < languageMarks.size() && i < std::size(kLanguages); ++i)
        if (languageMarks[i]) languageMarks[i]->setActive(now == kLanguages[i]);
}

void MenuController::languageEnglish() { useLanguage("en"); }
void MenuController::languageIndonesian() { useLanguage("id"); }

void MenuController::useLanguage(const char* lang) {
    auto& loc = engine().localization();
    if (auto s = loc.setLanguage(lang); !s) {
        engine().log().error("language not changed: " + s.error());
        return;
    }
    auto& prefs = engine().prefs();
    if (prefs.getString(kLanguageKey, "") != lang) prefs.setString(kLanguageKey, lang);
}

void MenuController::PcreditShow() {
    soundManager::cue(&soundManager::btnClick);
    openOverSettings(Pcredits);
}

void MenuController::PcreditHide() { closeOverSettings(Pcredits); }

void MenuController::IGDorv() {
    soundManager::cue(&soundManager::btnClick);
    openSetting("creditUrl1");
}

void MenuController::IGBrenn() {
    soundManager::cue(&soundManager::btnClick);
    openSetting("creditUrl2");
}

void MenuController::openSetting(const char* key) {
    std::string url = engine().settings().getString(key);
    // The shell opens only http(s) addresses; anything else from the settings is refused.
    if (!engine().shell().openUrl(url)) engine().log().error(std::string("link not opened: ") + key + " = \"" + url + "\"");
}

// ---- redeem code ----

void MenuController::PredeemShow() {
    soundManager::cue(&soundManager::btnClick);
    openOverSettings(Predeems);
}

void MenuController::PredeemHide() { closeOverSettings(Predeems); }

void MenuController::reedemNow() {
    soundManager::cue(&soundManager::btnClick);
    // The gift is given once: not again while its notice is up, nor after it was taken.
    if (redeemPending_ || cekCodeUsed >= 1) {
        engine().log().info("code already used");
        return;
    }
    std::string typed = redeemInput ? redeemInput->text : "";
    std::string code = engine().settings().getString("redeemCode", kDefaultRedeemCode);
    if (code.empty() || typed != code) {
        soundManager::cue(&soundManager::errorPopAudio);
        show(PnotValidCode);
        invoke("PnotValidHide", kNoticeSeconds);
        return;
    }
    show(PValidCode);
    auto& prefs = engine().prefs();
    gain(prefs, Profile::coin, kGiftCoins);
    gain(prefs, Profile::diamond, kGiftDiamonds);
    gain(prefs, Profile::energy, kGiftEnergy);
    gain(prefs, Profile::heart, kGiftHearts);
    gain(prefs, Profile::skinProValue[1], kGiftSkin2);
    gain(prefs, Profile::lucky, kGiftBoxes);
    // Counted with the gift, in the same frame's write: quitting before the notice closes
    // must not leave a granted gift uncounted.
    cekCodeUsed = addSaturating(cekCodeUsed, 1);
    prefs.setInt(keys::kCode, cekCodeUsed);
    redeemPending_ = true;
    invoke("PValidHide", kNoticeSeconds);
}

void MenuController::PValidHide() {
    redeemPending_ = false;
    hide(PValidCode);
}

void MenuController::PnotValidHide() { hide(PnotValidCode); }

void MenuController::refreshRedeem() {
    if (cekCodeUsed < 1 || redeemPending_) return;
    hide(InputCode);
    hide(BtnCode);
    show(PHaveCode);
}

// ---- sound ----

void MenuController::audioSettings() {
    if (soundManager* s = soundManager::_instance.get()) {
        s->toggleMute();
    } else {
        // No sound object (a scene opened alone): keep the stored flag and the volume in step.
        int muted = engine().prefs().getInt(keys::kSound, 0) != 0 ? 0 : 1;
        engine().prefs().setInt(keys::kSound, muted);
        engine().audio().setMasterVolume(muted ? 0.0f : 1.0f);
    }
    refreshSoundIcon();
}

void MenuController::refreshSoundIcon() {
    soundManager* s = soundManager::_instance.get();
    bool muted = s ? s->dataSound != 0 : engine().prefs().getInt(keys::kSound, 0) != 0;
    std::size_t pick = muted ? 1 : 0;
    if (pick >= audioSwitch.size()) return;
    for (Image* icon : {audioBTN, audioBTNMenu})
        if (icon) icon->sprite = audioSwitch[pick];
}

// ---- rating ----

void MenuController::PrateMeShow() { show(PrateMe); }

void MenuController::rateMaybe() {
    soundManager::cue(&soundManager::btnClick);
    put(engine().prefs(), Profile::dataRate, 0);
    hide(PrateMe);
}

void MenuController::rateMeNow() {
    soundManager::cue(&soundManager::btnClick);
    put(engine().prefs(), Profile::dataRate, 1);
    openSetting("storeUrl");
    hide(PrateMe);
}

void MenuController::refreshRateMe() {
    if (Profile::dataRate == 1) hide(PrateMe);
    // While the menu is being left the prompt would vanish with the scene and use up its chance.
    if (runStarting_) return;
    if (Profile::clickEndless % kRateEvery == kRateAt && Profile::dataRate == 0 && Profile::cekrate) {
        PrateMeShow();
        Profile::cekrate = false;
    }
}

// ---- links, exit, games service ----

void MenuController::LrateMe() {
    soundManager::cue(&soundManager::btnClick);
    openSetting("storeUrl");
}

void MenuController::LmoreGames() {
    soundManager::cue(&soundManager::btnClick);
    openSetting("developerPageUrl");
}

void MenuController::LprivacyPolicy() {
    soundManager::cue(&soundManager::btnClick);
    openSetting("privacyPolicyUrl");
}

void MenuController::PexitGameShow() {
    soundManager::cue(&soundManager::btnClick);
    show(PexitGames);
}

void MenuController::PexitGameHide() {
    soundManager::cue(&soundManager::btnClick);
    hide(PexitGames);
}

void MenuController::exitGame() {
    soundManager::cue(&soundManager::btnClick);
    (void)engine().prefs().save();
    engine().shell().quit();
    engine().requestQuit();
}

void MenuController::showAchievement() {
    if (playGamesController* games = playGamesController::_instance.get()) games->ShowAchievements();
}

void MenuController::showLeaderboard() {
    if (playGamesController* games = playGamesController::_instance.get()) games->ShowLeaderboard();
}

}  // namespace puka
