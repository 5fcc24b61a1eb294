// MenuController's frame: wake and start, the profile load, the per-frame refresh and the
// registration of every feature; the bars' counters, starting a run, the message panel, and
// the small helpers every feature shares.
#include "menu/MenuController.h"

#include <string>

#include "engine/Engine.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "services/soundManager.h"

namespace puka {

namespace {
constexpr float kLoadingHideDelay = 2.0f;  // s after the scene starts
constexpr float kMessageSeconds = 1.0f;    // self-closing message panels
constexpr float kLoaderDelay = 2.0f;       // s after play: the loading indicator shows
constexpr float kPlayDelay = 5.0f;         // s after play: the run scene replaces the menu
constexpr int kMenuFrameRate = 60;         // frames per second
}  // namespace

PUKA_REGISTER(MenuController) { MenuController::describe(t); }

void MenuController::describe(TypeBuilder<MenuController>& t) {
    using M = MenuController;
    MenuTable<MenuCounters> counters(t, &M::counters_);
    MenuCounters::describe(counters);
    MenuTable<MenuPlay> play(t, &M::play_);
    MenuPlay::describe(play);
    MenuTable<MenuMessage> message(t, &M::message_);
    MenuMessage::describe(message);
    MenuTable<MenuInventory> inventory(t, &M::inventory_);
    MenuInventory::describe(inventory);
    MenuTable<MenuSkins> skins(t, &M::skins_);
    MenuSkins::describe(skins);
    MenuTable<MenuShop> shop(t, &M::shop_);
    MenuShop::describe(shop);
    MenuTable<MenuLucky> lucky(t, &M::lucky_);
    MenuLucky::describe(lucky);
    MenuTable<MenuSpin> spin(t, &M::spin_);
    MenuSpin::describe(spin);
    MenuTable<MenuQuests> quests(t, &M::quests_);
    MenuQuests::describe(quests);
    MenuTable<MenuSettings> settings(t, &M::settings_);
    MenuSettings::describe(settings);
    MenuTable<MenuRedeem> redeem(t, &M::redeem_);
    MenuRedeem::describe(redeem);
    MenuTable<MenuRateMe> rateMe(t, &M::rateMe_);
    MenuRateMe::describe(rateMe);
    MenuTable<MenuPrizeFlight> prizes(t, &M::prizes_);
    MenuPrizeFlight::describe(prizes);
}

// ---- lifecycle ----

void MenuController::awake() {
    play_.awake();
    settings_.awake();
}

void MenuController::start() {
    soundManager::cue(&soundManager::MusicMenu);
    soundManager::cue(&soundManager::AudioLoading);
    engine().time().targetFrameRate = kMenuFrameRate;
    play_.start();
    redeem_.cekCodeUsed = Profile::load(engine().prefs());
    quests_.reportClaimedQuests();
    spin_.start();
}

void MenuController::update() {
    settings_.refreshSoundIcon();
    if (Profile::heart < 0) Profile::heart = 0;
    counters_.refresh();
    inventory_.refresh();
    lucky_.refresh();
    spin_.refresh();
    settings_.refreshLanguageMarks();
    quests_.refresh();
    skins_.refresh();
    rateMe_.refresh();
    redeem_.refresh();
}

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
    soundManager::cue(&soundManager::btnClick);
    show(PComingSoon);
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

// ---- what every feature shares ----

Engine& MenuFeature::engine() const { return menu_.engine(); }

void MenuFeature::invoke(const std::string& op, float delaySeconds) const { menu_.invoke(op, delaySeconds); }

void MenuFeature::startRoutine(Routine routine) const { menu_.startRoutine(std::move(routine)); }

void MenuFeature::clickPanel(GameObject* panel, bool open) {
    soundManager::cue(&soundManager::btnClick);
    if (panel) panel->setActive(open);
}

void MenuFeature::setText(Text* t, int value) {
    if (t) t->text = std::to_string(value);
}

void MenuFeature::setLabel(Text* t, const std::string& text) {
    if (!t) return;
    t->phrase.clear();
    t->text = text;
}

void MenuFeature::setPhrase(Text* t, const std::string& key) {
    if (!t) return;
    t->phrase = key;
    t->text.clear();
}

void CoveredPage::cover(GameObject* under, GameObject* page) {
    if (!under || !under->activeSelf()) return;
    under_ = under;
    page_ = page;
    under->setActive(false);
}

void CoveredPage::uncover(GameObject* page) {
    if (page != page_) return;
    if (under_) under_->setActive(true);
    under_ = page_ = nullptr;
}

void MenuFeature::show(GameObject* panel) {
    if (panel) panel->setActive(true);
}

void MenuFeature::hide(GameObject* panel) {
    if (panel) panel->setActive(false);
}

}  // namespace puka
