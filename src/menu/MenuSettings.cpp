// The small panels around the settings button: sound toggle, language, credits and links, the
// exit confirmation and the games-service screens; the redeem code; the rate-me prompt.
#include <string>

#include "engine/Engine.h"
#include "menu/MenuFrame.h"
#include "menu/MenuSettings.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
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

// The strings are the names the scene and delayed calls use, so they must stay in step with
// whatever refers to them, even where the spelling looks odd.
void MenuSettings::describe(MenuTable<MenuSettings>& t) {
    using M = MenuSettings;
    t.field("Psettings", &M::Psettings).field("Planguage", &M::Planguage).field("languageMarks", &M::languageMarks)
        .field("Pcredits", &M::Pcredits).field("audioBTN", &M::audioBTN).field("audioBTNMenu", &M::audioBTNMenu)
        .field("audioSwitch", &M::audioSwitch).field("PexitGames", &M::PexitGames);
    // The show and hide pair comes from panelOps, so the class has no PsettingShow or PsettingHide
    // body to look for; the exit confirmation is wired the same way.
    panelOps(t, "PsettingShow", "PsettingHide", &M::Psettings);
    t.method("PLanguageShow", &M::PLanguageShow).method("PLanguageHide", &M::PLanguageHide)
        .method("clickFlag", &M::clickFlag).method("languageEnglish", &M::languageEnglish)
        .method("languageIndonesian", &M::languageIndonesian).method("PcreditShow", &M::PcreditShow)
        .method("PcreditHide", &M::PcreditHide).method("IGDorv", &M::IGDorv).method("IGBrenn", &M::IGBrenn)
        .method("audioSettings", &M::audioSettings).method("LrateMe", &M::LrateMe)
        .method("LmoreGames", &M::LmoreGames).method("LprivacyPolicy", &M::LprivacyPolicy);
    panelOps(t, "PexitGameShow", "PexitGameHide", &M::PexitGames);
    t.method("exitGame", &M::exitGame).method("showAchievement", &M::showAchievement)
        .method("showLeaderboard", &M::showLeaderboard);
}

void MenuRedeem::describe(MenuTable<MenuRedeem>& t) {
    using M = MenuRedeem;
    t.field("Predeems", &M::Predeems).field("PnotValidCode", &M::PnotValidCode).field("PValidCode", &M::PValidCode)
        .field("PHaveCode", &M::PHaveCode).field("InputCode", &M::InputCode).field("BtnCode", &M::BtnCode)
        .field("redeemInput", &M::redeemInput).field("cekCodeUsed", &M::cekCodeUsed);
    // reedemNow reaches PValidHide and PnotValidHide by these names through invoke; renaming one
    // here without changing the invoke string would leave its notice open.
    t.method("PredeemShow", &M::PredeemShow).method("PredeemHide", &M::PredeemHide).method("reedemNow", &M::reedemNow)
        .method("PValidHide", &M::PValidHide).method("PnotValidHide", &M::PnotValidHide);
}

void MenuRateMe::describe(MenuTable<MenuRateMe>& t) {
    t.field("PrateMe", &MenuRateMe::PrateMe);
    t.method("PrateMeShow", &MenuRateMe::PrateMeShow).method("rateMaybe", &MenuRateMe::rateMaybe)
        .method("rateMeNow", &MenuRateMe::rateMeNow);
}

// ---- settings, language, credits ----

void MenuSettings::awake() {
    // The remembered language applies before the first frame is drawn.
    std::string lang = engine().prefs().getString(kLanguageKey, "");
    if (!lang.empty() && lang != engine().localization().language()) useLanguage(lang.c_str());
}

void MenuSettings::PLanguageShow() {
    soundManager::cue(&soundManager::btnClick);
    openOverSettings(Planguage);
}

void MenuSettings::PLanguageHide() {
    soundManager::cue(&soundManager::btnClick);
    closeOverSettings(Planguage);
}

// Shared by the language, credits and redeem pages. A page opened here has to be closed through
// closeOverSettings, otherwise covered_ still counts it as lying over Psettings.
void MenuSettings::openOverSettings(GameObject* page) {
    covered_.cover(Psettings, page);
    show(page);
}

// Mirrors openOverSettings in reverse: the page goes first, then covered_ is told that it no
// longer lies over the settings panel.
void MenuSettings::closeOverSettings(GameObject* page) {
    hide(page);
    covered_.uncover(page);
}

void MenuSettings::clickFlag() { soundManager::cue(&soundManager::btnClick); }
// Exactly the mark of the current language is on: with "id" in use, mark 0 is switched off and
// mark 1 on. A language outside the list turns both off.
void MenuSettings::refreshLanguageMarks() {
    static constexpr const char* kLanguages[] = {"en", "id"};  // by languageMarks index
    const std::string& now = engine().localization().language();
    // Stops at the shorter of the two lists, so a scene with fewer marks than languages, or more,
    // never indexes past either end.
    for (std::size_t i = 0; i < languageMarks.size() && i < std::size(kLanguages); ++i)
        if (languageMarks[i]) languageMarks[i]->setActive(now == kLanguages[i]);
}

void MenuSettings::languageEnglish() { useLanguage("en"); }
void MenuSettings::languageIndonesian() { useLanguage("id"); }

// The common path of the start-up restore and both language buttons. The choice is stored only
// after the localization has accepted it, so a language that fails to load is logged and the
// earlier stored one stays.
void MenuSettings::useLanguage(const char* lang) {
    auto& loc = engine().localization();
    if (auto s = loc.setLanguage(lang); !s) {
        engine().log().error("language not changed: " + s.error());
        return;
    }
    auto& prefs = engine().prefs();
    // Skips the write when nothing changes, as happens when awake passes in the value it has just
    // read from the store.
    if (prefs.getString(kLanguageKey, "") != lang) prefs.setString(kLanguageKey, lang);
}

void MenuSettings::PcreditShow() {
    soundManager::cue(&soundManager::btnClick);
    openOverSettings(Pcredits);
}

void MenuSettings::PcreditHide() { closeOverSettings(Pcredits); }

void MenuSettings::IGDorv() {
    soundManager::cue(&soundManager::btnClick);
    openSetting("creditUrl1");
}

void MenuSettings::IGBrenn() {
    soundManager::cue(&soundManager::btnClick);
    openSetting("creditUrl2");
}

// Takes a settings key, not an address, so the links can change without touching the callers:
// credits, store, developer page and privacy policy all come through here.
void MenuSettings::openSetting(const char* key) {
    std::string url = engine().settings().getString(key);
    // The shell opens only http(s) addresses; anything else from the settings is refused.
    if (!engine().service<Shell>().openUrl(url)) engine().log().error(std::string("link not opened: ") + key + " = \"" + url + "\"");
}

// ---- redeem code ----

void MenuRedeem::PredeemShow() {
    soundManager::cue(&soundManager::btnClick);
    menu().settings().openOverSettings(Predeems);
}

void MenuRedeem::PredeemHide() { menu().settings().closeOverSettings(Predeems); }

void MenuRedeem::reedemNow() {
    soundManager::cue(&soundManager::btnClick);
    // The gift is given once: not again while its notice is up, nor after it was taken.
    if (redeemPending_ || cekCodeUsed >= 1) {
        engine().log().info("code already used");
        return;
    }
    // Without an input field the typed text is empty, which the check below turns away as a wrong
    // code.
    std::string typed = redeemInput ? redeemInput->text : "";
    std::string code = engine().settings().getString("redeemCode", kDefaultRedeemCode);
    // The match is exact, so capitals and spaces count. An empty configured code refuses every
    // entry; without that test, pressing the button with nothing typed would win the gift.
    if (code.empty() || typed != code) {
        soundManager::cue(&soundManager::errorPopAudio);
        show(PnotValidCode);
        invoke("PnotValidHide", kNoticeSeconds);
        return;
    }
    show(PValidCode);
    auto& prefs = engine().prefs();
    // Credited at the press with no holdPrize, so unlike a lucky-box prize the counters do not
    // wait for a picture to land.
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
    // The count is already 1 or more here, so without this flag the next refresh would swap in
    // PHaveCode while the success notice is still up.
    redeemPending_ = true;
    invoke("PValidHide", kNoticeSeconds);
}

// Clearing the flag lets the next refresh replace the input and its button with PHaveCode.
void MenuRedeem::PValidHide() {
    redeemPending_ = false;
    hide(PValidCode);
}

void MenuRedeem::PnotValidHide() { hide(PnotValidCode); }

// Works in one direction only: once the code counts as used, each refresh hides the entry controls
// again and nothing here brings them back.
void MenuRedeem::refresh() {
    if (cekCodeUsed < 1 || redeemPending_) return;
    hide(InputCode);
    hide(BtnCode);
    show(PHaveCode);
}

// ---- sound ----

void MenuSettings::audioSettings() {
    if (soundManager* s = soundManager::_instance.get()) {
        s->toggleMute();
    } else {
        // No sound object (a scene opened alone): keep the stored flag and the volume in step.
        int muted = engine().prefs().getInt(keys::kSound, 0) != 0 ? 0 : 1;
        // The stored flag is 1 for muted: a stored 0 becomes 1 and the volume 0, any other value
        // becomes 0 and the volume 1.
        engine().prefs().setInt(keys::kSound, muted);
        engine().service<AudioBackend>().setMasterVolume(muted ? 0.0f : 1.0f);
    }
    // Has to follow the toggle, since the icon is picked from the state just changed.
    refreshSoundIcon();
}

void MenuSettings::refreshSoundIcon() {
    soundManager* s = soundManager::_instance.get();
    // The live sound object's own state wins over the stored flag, matching the branch
    // audioSettings takes.
    bool muted = s ? s->dataSound != 0 : engine().prefs().getInt(keys::kSound, 0) != 0;
    std::size_t pick = muted ? 1 : 0;
    // Sprite 0 stands for sound on and 1 for muted; if the list is too short, both icons keep the
    // picture they have.
    if (pick >= audioSwitch.size()) return;
    for (Image* icon : {audioBTN, audioBTNMenu})
        if (icon) icon->sprite = audioSwitch[pick];
}

// ---- rating ----

void MenuRateMe::PrateMeShow() { show(PrateMe); }

// Storing 0 keeps the prompt eligible for a later run, but it returns only once cekrate has been
// set again.
void MenuRateMe::rateMaybe() {
    soundManager::cue(&soundManager::btnClick);
    put(engine().prefs(), Profile::dataRate, 0);
    hide(PrateMe);
}

void MenuRateMe::rateMeNow() {
    soundManager::cue(&soundManager::btnClick);
    // A stored 1 ends the prompt for good, because refresh asks for 0. It is set before the store
    // link is tried, so it holds even if the link does not open.
    put(engine().prefs(), Profile::dataRate, 1);
    menu().settings().openSetting("storeUrl");
    hide(PrateMe);
}

void MenuRateMe::refresh() {
    if (Profile::dataRate == 1) hide(PrateMe);
    // While the menu is being left the prompt would vanish with the scene and use up its chance.
    if (menu().play().starting()) return;
    // At run count 5, 5 % 3 is 2 and the prompt may come; at 6 the remainder is 0 and it stays
    // away.
    if (Profile::clickEndless % kRateEvery == kRateAt && Profile::dataRate == 0 && Profile::cekrate) {
        PrateMeShow();
        // Makes the prompt appear once per chance. Left true, it would reopen on the refresh after
        // rateMaybe hid it, as the run count has not moved.
        Profile::cekrate = false;
    }
}

// ---- links, exit, games service ----

void MenuSettings::LrateMe() {
    soundManager::cue(&soundManager::btnClick);
    // Opens the same link as rateMeNow but leaves dataRate alone, so the prompt can still appear
    // later.
    openSetting("storeUrl");
}

void MenuSettings::LmoreGames() {
    soundManager::cue(&soundManager::btnClick);
    openSetting("developerPageUrl");
}

void MenuSettings::LprivacyPolicy() {
    soundManager::cue(&soundManager::btnClick);
    openSetting("privacyPolicyUrl");
}

void MenuSettings::exitGame() {
    soundManager::cue(&soundManager::btnClick);
    (void)engine().prefs().save();
    // Quitting comes after the save so that pending changes reach the store first; the save's
    // result is ignored, so a failed write does not keep the player from leaving.
    engine().service<Shell>().quit();
    engine().requestQuit();
}

void MenuSettings::showAchievement() {
    // With no games-service object the press does nothing; showLeaderboard behaves alike.
    if (playGamesController* games = playGamesController::_instance.get()) games->ShowAchievements();
}

void MenuSettings::showLeaderboard() {
    if (playGamesController* games = playGamesController::_instance.get()) games->ShowLeaderboard();
}

}  // namespace puka
