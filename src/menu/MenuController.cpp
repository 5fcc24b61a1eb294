// MenuController's frame: wake and start, the profile load, the per-frame refresh, starting a
// run, the second mode and the small panel helpers every feature shares.
#include "menu/MenuController.h"

#include <string>

#include "engine/Engine.h"
#include "services/soundManager.h"

namespace puka {

namespace {
constexpr float kLoadingHideDelay = 2.0f;  // s after the scene starts
constexpr float kMessageSeconds = 1.0f;    // self-closing message panels
constexpr float kLoaderDelay = 2.0f;       // s after play: the loading indicator shows
constexpr float kPlayDelay = 5.0f;         // s after play: the run scene replaces the menu
constexpr int kMenuFrameRate = 60;         // frames per second
}  // namespace

PUKA_REGISTER(MenuController) {
    MenuController::describeFrame(t);
    MenuController::describeInventory(t);
    MenuController::describeSkins(t);
    MenuController::describeShop(t);
    MenuController::describeLucky(t);
    MenuController::describeSpin(t);
    MenuController::describeQuests(t);
    MenuController::describeSettings(t);
    MenuController::describePrizeFlight(t);
}

void MenuController::describeFrame(TypeBuilder<MenuController>& t) {
    using M = MenuController;
    t.field("Tcoins", &M::Tcoins).field("Tdiamonds", &M::Tdiamonds).field("Tenergy", &M::Tenergy)
        .field("Theart", &M::Theart).field("Tticket", &M::Tticket).field("TshopCoin", &M::TshopCoin)
        .field("TshopDiamond", &M::TshopDiamond).field("TshopEnergy", &M::TshopEnergy).field("TshopHeart", &M::TshopHeart)
        .field("ITcoin", &M::ITcoin).field("ITdiamond", &M::ITdiamond).field("ITenergy", &M::ITenergy)
        .field("ITheart", &M::ITheart).field("TskinCoin", &M::TskinCoin).field("TskinDiamond", &M::TskinDiamond)
        .field("TskinEnergy", &M::TskinEnergy).field("TskinHeart", &M::TskinHeart).field("TquestCoin", &M::TquestCoin)
        .field("TquestDiamond", &M::TquestDiamond).field("TquestEnergy", &M::TquestEnergy)
        .field("TquestHeart", &M::TquestHeart).field("Ploading", &M::Ploading).field("Aloading", &M::Aloading)
        .field("Ploader", &M::Ploader).field("PnotEnoughEnergy", &M::PnotEnoughEnergy)
        .field("TnotEnoughEnergy", &M::TnotEnoughEnergy)
        .field("PComingSoon", &M::PComingSoon).field("Pmessage", &M::Pmessage).field("Tmessage", &M::Tmessage);
    t.method("playEndless", &M::playEndless).method("playPuzzle", &M::playPuzzle)
        .method("PcomingsoonHide", &M::PcomingsoonHide).method("PnotEnergyHide", &M::PnotEnergyHide)
        .method("showPloader", &M::showPloader).method("waitingPlay", &M::waitingPlay)
        .method("PloadingHide", &M::PloadingHide).method("PmessageHide", &M::PmessageHide);
}

// ---- lifecycle ----

void MenuController::awake() {
    show(Ploading);
    hide(Ploader);
    // The remembered language applies before the first frame is drawn.
    std::string lang = engine().prefs().getString(kLanguageKey, "");
    if (!lang.empty() && lang != engine().localization().language()) useLanguage(lang.c_str());
}

void MenuController::start() {
    soundManager::cue(&soundManager::MusicMenu);
    soundManager::cue(&soundManager::AudioLoading);
    engine().time().targetFrameRate = kMenuFrameRate;
    if (Aloading) Aloading->setBool("Opens", true);
    invoke("PloadingHide", kLoadingHideDelay);
    cekCodeUsed = Profile::load(engine().prefs());
    reportClaimedQuests();
    coroutineAllowed = true;
}

void MenuController::update() {
    refreshSoundIcon();
    if (Profile::heart < 0) Profile::heart = 0;
    refreshBalances();
    refreshInventory();
    refreshAdsOffer();
    refreshLanguageMarks();
    refreshQuests();
    refreshSkins();
    refreshRateMe();
    refreshRedeem();
}

void MenuController::refreshBalances() {
    setText(Tcoins, shown(Profile::coin));
    setText(Tdiamonds, shown(Profile::diamond));
    setText(Tenergy, shown(Profile::energy));
    setText(Theart, shown(Profile::heart));
    setText(Tticket, shown(Profile::ticketSpin));
    setText(TshopCoin, shown(Profile::coin));
    setText(TshopDiamond, shown(Profile::diamond));
    setText(TshopEnergy, shown(Profile::energy));
    setText(TshopHeart, shown(Profile::heart));
    for (std::size_t k = 0; k < TshieldItems.size() && k < static_cast<std::size_t>(Profile::kSlots); ++k)
        setText(TshieldItems[k], shown(Profile::shieldIvalue[k]));
    setText(TvalueTicket, shown(Profile::ticketSpin));
    setText(TvalueLucky, shown(Profile::lucky));
    setText(TvalueGun, shown(Profile::gunIvalue));
    setText(TvalueMagnet, shown(Profile::magnetIvalue));
    setText(TvalueSupport, shown(Profile::supportIvalue));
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
    setText(TluckyCount, shown(Profile::lucky));
}

// ---- starting a run ----

void MenuController::playEndless() {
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

void MenuController::waitingPlay() { engine().loadScene("Gameplay"); }
void MenuController::showPloader() { show(Ploader); }
void MenuController::PnotEnergyHide() { hide(PnotEnoughEnergy); }

void MenuController::PloadingHide() {
    hide(Ploading);
    if (Aloading) Aloading->setBool("Opens", false);
}

void MenuController::playPuzzle() {
    soundManager::cue(&soundManager::btnClick);
    show(PComingSoon);
    soundManager::cue(&soundManager::notifPopAudio);
}

void MenuController::PcomingsoonHide() {
    soundManager::cue(&soundManager::btnClick);
    hide(PComingSoon);
}

// ---- shared helpers ----

void MenuController::showMessage(const char* phraseKey) {
    setPhrase(Tmessage, phraseKey);
    soundManager::cue(&soundManager::errorPopAudio);
    show(Pmessage);
}

void MenuController::PmessageHide() {
    soundManager::cue(&soundManager::btnClick);
    hide(Pmessage);
}

void MenuController::setText(Text* t, int value) {
    if (t) t->text = std::to_string(value);
}

void MenuController::setLabel(Text* t, const std::string& text) {
    if (!t) return;
    t->phrase.clear();
    t->text = text;
}

void MenuController::setPhrase(Text* t, const std::string& key) {
    if (!t) return;
    t->phrase = key;
    t->text.clear();
}

void MenuController::show(GameObject* panel) {
    if (panel) panel->setActive(true);
}

void MenuController::hide(GameObject* panel) {
    if (panel) panel->setActive(false);
}

}  // namespace puka
