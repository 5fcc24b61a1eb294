// MenuController's frame: wake and start, the profile load, the per-frame refresh and the
// registration of every feature's fields and operations.
#include "menu/MenuController.h"

#include <string>

#include "engine/Engine.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "services/soundManager.h"

namespace puka {

namespace {
constexpr int kMenuFrameRate = 60;  // frames per second

// Registers one feature inside the menu: the member pointer yields a builder for that part, and
// P::describe fills it with the feature's own fields and operations. A feature without its line in
// describe() below stays unknown to the menu's tables.
template <class P>
void describeFeature(TypeBuilder<MenuController>& t, P MenuController::*feature) {
    auto part = t.part(feature);
    P::describe(part);
}
}  // namespace

PUKA_REGISTER(MenuController) { MenuController::describe(t); }

void MenuController::describe(TypeBuilder<MenuController>& t) {
    using M = MenuController;
    describeFeature(t, &M::counters_);
    describeFeature(t, &M::play_);
    describeFeature(t, &M::message_);
    describeFeature(t, &M::inventory_);
    describeFeature(t, &M::skins_);
    describeFeature(t, &M::shop_);
    describeFeature(t, &M::lucky_);
    describeFeature(t, &M::spin_);
    describeFeature(t, &M::quests_);
    describeFeature(t, &M::settings_);
    describeFeature(t, &M::redeem_);
    describeFeature(t, &M::rateMe_);
    describeFeature(t, &M::prizes_);
}

// ---- lifecycle ----

void MenuController::awake() {
    // Puts the loading panel up; play_.start() later schedules its removal, two seconds on.
    play_.awake();
    settings_.awake();
}

void MenuController::start() {
    soundManager::cue(&soundManager::MusicMenu);
    soundManager::cue(&soundManager::AudioLoading);
    engine().time().targetFrameRate = kMenuFrameRate;
    play_.start();
    // The load comes before the quest report and the spin's start, so both run with the loaded
    // profile; its result becomes the redeem feature's state.
    redeem_.cekCodeUsed = Profile::load(engine().prefs());
    quests_.reportClaimedQuests();
    spin_.start();
}

void MenuController::update() {
    settings_.refreshSoundIcon();
    // Clamped before the counters read it: a count of -1 becomes 0 in the same frame. The
    // assignment bypasses prefs, so it changes only the value in memory.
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

}  // namespace puka
