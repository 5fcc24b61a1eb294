/*
 * Works out which day of the calendar can be claimed from the time since the stored claim.
 * CheckRewards derives that state from the preferences, and it runs again after initialisation, a
 * background change, a claim or a reset. ClaimPrize writes the stored values and then lets
 * CheckRewards read them back. Meanwhile update advances the clock and hands the surviving object
 * to a newly arrived panel.
 */
#include "timed/DailyRewards.h"

#include <cmath>

#include "engine/Engine.h"
#include "timed/RewardTotal.h"
#include "engine/TimeText.h"
#include "timed/WorldClockBuilder.h"

namespace puka {

Weak<DailyRewardsPanel> DailyRewardsPanel::latest_;

Weak<DailyRewards> DailyRewards::_instance;

PUKA_REGISTER(DailyRewards) {
    t.field("instanceId", &DailyRewards::instanceId).field("isSingleton", &DailyRewards::isSingleton)
        .field("worldClockUrl", &DailyRewards::worldClockUrl).field("worldClockFMT", &DailyRewards::worldClockFMT)
        .field("useWorldClockApi", &DailyRewards::useWorldClockApi).field("maxRetries", &DailyRewards::maxRetries)
        .field("rewards", &DailyRewards::rewards).field("keepOpen", &DailyRewards::keepOpen)
        .field("availableReward", &DailyRewards::availableReward).field("lastReward", &DailyRewards::lastReward)
        .field("isInitialized", &DailyRewards::isInitialized).field("isErrorConnect", &DailyRewards::isErrorConnect)
        .field("errorMessage", &DailyRewards::errorMessage).field("debugTime", &DailyRewards::debugTime);
    t.method("ClaimPrize", &DailyRewards::ClaimPrize).method("Reset", &DailyRewards::Reset);
    t.onReset([] {
        // Static state outlives an engine, so the slot and the shared clock are cleared together;
        // otherwise the next engine would start with the old ones.
        DailyRewards::_instance = nullptr;
        WorldClockBuilder::reset();
    });
}

void DailyRewards::awake() { survive(_instance, this); }

void DailyRewards::update() {
    TickTime();
    offerToPanel();
}

void DailyRewards::onInitialized() {
    // The debug shift comes first because CheckRewards measures with shiftedNow. The check
    // precedes the signal so that listeners find availableReward up to date.
    LoadDebugTime();
    CheckRewards();
    onInitialize.raise(false, {});
    offerToPanel();
}

void DailyRewards::onBackground(bool) { CheckRewards(); }

void DailyRewards::offerToPanel() {
    // Each scene brings its own panel; the first one after initialisation may open on its own.
    if (!isInitialized || _instance.get() != this) return;
    DailyRewardsPanel* panel = DailyRewardsPanel::latest();
    // The weak reference to the last panel served keeps update from offering the calendar to the
    // same panel every frame.
    if (!panel || panel == servedPanel_.get()) return;
    servedPanel_ = panel;
    panel->onComponentReady(*this, !panelOpenedOnce_);
    panelOpenedOnce_ = true;
}

void DailyRewards::LoadDebugTime() { debugTime = engine().prefs().getInt(keyName(DEBUG_TIME), 0); }

void DailyRewards::CheckRewards() {
    auto& prefs = engine().prefs();
    std::string text = prefs.getString(keyName(LAST_REWARD_TIME));
    lastReward = prefs.getInt(keyName(LAST_REWARD), 0);
    lastRewardTime = timetext::parseRoundTrip(text, now.offsetMinutes);
    if (!lastRewardTime) {  // missing, empty or unreadable: a first-time player
        availableReward = 1;
        return;
    }
    double hours = shiftedNow().secondsSince(*lastRewardTime) / 3600.0;
    std::string id = "ID " + std::to_string(instanceId);
    engine().log().info(id + " Last claim was " + std::to_string(static_cast<long long>(hours)) + " hours ago.");
    // Counts whole days by cutting off the fraction: 23.9 h gives 0, 24 h and 47.9 h give 1, and
    // 48 h gives 2.
    auto days = static_cast<long long>(std::fabs(hours) / 24.0);
    int count = static_cast<int>(rewards.size());
    if (days == 0) {
        availableReward = 0;
    } else if (days == 1) {
        // With 7 rewards, a last claim of 3 opens day 4 and a last claim of 7 opens day 1. Using
        // >= also covers a list that has become shorter than the stored day.
        if (lastReward >= count) {
            availableReward = 1;
            lastReward = 0;
        } else {
            availableReward = lastReward + 1;
            engine().log().info(id + " Player can claim prize " + std::to_string(availableReward));
        }
    } else {
        lastReward = 0;
        availableReward = 1;
        engine().log().info(id + " Prize reset ");
    }
}

void DailyRewards::ClaimPrize() {
    if (!isInitialized) {
        engine().log().error("daily reward claimed before its clock was ready");
        return;
    }
    if (availableReward >= 1 && !timetext::isStorable(shiftedNow())) {
        // A claim whose time cannot be stored would be claimable again at every start.
        engine().log().error("daily reward not claimed: the clock (with a debug shift of " + std::to_string(debugTime) +
                             " h) is outside the years 1970-9999");
    } else if (availableReward >= 1) {
        // Kept in a local because a listener could change availableReward before the day is
        // stored. While listeners run, the stored keys still describe the previous claim.
        int day = availableReward;
        onClaimPrize.raise(day);
        const Reward* r = GetReward(day);
        engine().log().info("ID " + std::to_string(instanceId) + " Reward [" + (r ? describe(*r) : "none") +
                            "] Claimed!");
        auto& prefs = engine().prefs();
        prefs.setInt(keyName(LAST_REWARD), day);
        prefs.setString(keyName(LAST_REWARD_TIME), timetext::formatRoundTrip(shiftedNow()));
        // The claim time above includes the debug shift, so the shift is stored with it. Without
        // it, a claim made with a 24 h shift would lie a day ahead of the clock after a restart.
        prefs.setInt(keyName(DEBUG_TIME), debugTime);
        saveClaim(engine());
    } else {
        engine().log().error("Error! The player is trying to claim the same reward twice.");
    }
    // After a successful claim the stored time is about 0 hours old, so this sets availableReward
    // to 0 and a second press is refused.
    CheckRewards();
}

const Reward* DailyRewards::GetReward(int day) const {
    if (day < 1 || day > static_cast<int>(rewards.size())) return nullptr;
    return &rewards[static_cast<std::size_t>(day - 1)];
}

// A claim made 20 h ago gives 14400 and one made 25 h ago gives -3600. With no readable claim the
// result is 0.
double DailyRewards::GetTimeDifference() const {
    if (!lastRewardTime) return 0;
    return lastRewardTime->addSeconds(kDaySeconds).secondsSince(shiftedNow());
}

void DailyRewards::Reset() {
    auto& prefs = engine().prefs();
    prefs.deleteKey(keyName(LAST_REWARD));
    prefs.deleteKey(keyName(LAST_REWARD_TIME));
    prefs.deleteKey(keyName(DEBUG_TIME));
    // Cleared before the check, which then finds no claim time and opens day 1.
    debugTime = 0;
    CheckRewards();
}

}  // namespace puka
