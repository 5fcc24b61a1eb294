/*
 * Times a recurring gift: a wait of maxTime runs from a stored start, after which one gift may be
 * claimed and the next wait begins. Each frame update ticks the clock, recomputes the remaining
 * time and offers the component to the newest panel. CheckCanClaim either stores the running
 * wait's start or opens the claim, and ClaimReward closes it again. The stored start, not a stored
 * countdown, carries the wait across sessions.
 */
#include "timed/TimedRewards.h"

#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "timed/RewardTotal.h"
#include "engine/TimeText.h"
#include "timed/WorldClockBuilder.h"

namespace puka {

Weak<TimedRewardsPanel> TimedRewardsPanel::latest_;

Weak<TimedRewards> TimedRewards::_instance;

PUKA_REGISTER(TimedRewards) {
    t.field("instanceId", &TimedRewards::instanceId).field("isSingleton", &TimedRewards::isSingleton)
        .field("worldClockUrl", &TimedRewards::worldClockUrl).field("worldClockFMT", &TimedRewards::worldClockFMT)
        .field("useWorldClockApi", &TimedRewards::useWorldClockApi).field("maxRetries", &TimedRewards::maxRetries)
        .field("maxTime", &TimedRewards::maxTime).field("isRewardRandom", &TimedRewards::isRewardRandom)
        .field("rewards", &TimedRewards::rewards).field("canClaim", &TimedRewards::canClaim)
        .field("isInitialized", &TimedRewards::isInitialized).field("isErrorConnect", &TimedRewards::isErrorConnect)
        .field("errorMessage", &TimedRewards::errorMessage);
    t.method("Reset", &TimedRewards::Reset);
    t.onReset([] {
        TimedRewards::_instance = nullptr;
        WorldClockBuilder::reset();
    });
}

void TimedRewards::awake() { survive(_instance, this); }

void TimedRewards::update() {
    TickTime();
    if (isInitialized && !canClaim) {
        keepWaitStartBehindNow();
        // Computed from the clock rather than counted down, so skipped frames cost nothing: with
        // maxTime 3600 and a start 600 seconds ago, 3000 remain.
        timer = maxTime - now.secondsSince(waitStart_);
        CheckCanClaim();
    }
    offerToPanel();
}

void TimedRewards::onInitialized() {
    LoadTimerData();
    onInitialize.raise(false, {});
    CheckCanClaim();
    offerToPanel();
}

void TimedRewards::onBackground(bool) {
    LoadTimerData();
    CheckCanClaim();
}

// Each newly seen panel is served once. Only the first one offered gets permission to open itself;
// later panels receive false.
void TimedRewards::offerToPanel() {
    if (!isInitialized || _instance.get() != this) return;
    TimedRewardsPanel* panel = TimedRewardsPanel::latest();
    if (!panel || panel == servedPanel_.get()) return;
    servedPanel_ = panel;
    panel->onComponentReady(*this, !panelOfferedOnce_);
    panelOfferedOnce_ = true;
}

void TimedRewards::LoadTimerData() {
    std::string text = engine().prefs().getString(keyName(TIMED_REWARDS_TIME));
    storedText_ = text;
    lastRewardTime = timetext::parseRoundTrip(text, now.offsetMinutes);
    if (!lastRewardTime) {  // missing, empty or unreadable: a wait starts now
        waitStart_ = now;
        timer = maxTime;
        return;
    }
    waitStart_ = *lastRewardTime;
    keepWaitStartBehindNow();
    timer = maxTime - now.secondsSince(waitStart_);
}

void TimedRewards::keepWaitStartBehindNow() {
    // A device clock set back (at launch or during a session) must not stretch the wait past one period.
    if (waitStart_ > now) waitStart_ = now;
}

// A timer of exactly 0 is claimable. canClaim stays set until ClaimReward clears it, and the
// signal is raised only on the change from false to true.
void TimedRewards::CheckCanClaim() {
    if (timer > 0) {
        storeWaitStart();
        return;
    }
    bool was = canClaim;
    canClaim = true;
    if (!was) onCanClaim.raise();
}

void TimedRewards::storeWaitStart() {
    // The start stays the same while the wait runs: write it only when it changed.
    if (!timetext::isStorable(waitStart_)) return;
    // Asked every frame while the wait runs: the start is formatted again only when it moved.
    if (!formattedStart_ || formattedStart_->ticks != waitStart_.ticks ||
        formattedStart_->offsetMinutes != waitStart_.offsetMinutes) {
        formattedText_ = timetext::formatRoundTrip(waitStart_);
        formattedStart_ = waitStart_;
    }
    if (formattedText_ == storedText_) return;
    storedText_ = formattedText_;
    engine().prefs().setString(keyName(TIMED_REWARDS_TIME), storedText_);
}

bool TimedRewards::ClaimReward(int index) {
    // A time that cannot be stored is refused as well, since the new wait's start could not be
    // saved.
    if (!isInitialized || !canClaim || !GetReward(index) || !timetext::isStorable(now)) {
        engine().log().error("timed gift " + std::to_string(index) + " cannot be claimed now");
        return false;
    }
    // The new wait is in place before listeners run, so they see the claim as already spent.
    // saveClaim comes last to include what the listeners changed.
    waitStart_ = now;
    timer = maxTime;
    canClaim = false;
    storeWaitStart();
    onClaimPrize.raise(index);
    saveClaim(engine());
    return true;
}

const Reward* TimedRewards::GetReward(int index) const {
    if (index < 0 || index >= static_cast<int>(rewards.size())) return nullptr;
    return &rewards[static_cast<std::size_t>(index)];
}

std::string TimedRewards::GetFormattedTime() const {
    return timetext::formatCountdown(timer, timetext::countdownUnits(engine().localization()));
}

void TimedRewards::Reset() {
    engine().prefs().deleteKey(keyName(TIMED_REWARDS_TIME));
    // Forgetting the last written text makes the next storeWaitStart write again, now that the key
    // is gone.
    storedText_.clear();
    // Opens the claim directly, without raising onCanClaim.
    canClaim = true;
    timer = 0;
}

}  // namespace puka
