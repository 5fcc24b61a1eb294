// The run's calls into the long-lived service objects (games service, advertising), kept in
// one place so the run controller does not depend on how those objects are reached.
#pragma once

namespace puka::run {

/// True while a recorded run is played again: it reports nothing and records nothing.
[[nodiscard]] bool replaying();
void setReplaying(bool on);

/// Reports a new best time (s) to the leaderboard; fire and forget, nothing without a service
/// or while a replay plays.
void reportBestTime(float seconds);
/// Asks the advertising component for a rewarded video that doubles the end-of-run reward.
void requestDoubleRewardVideo();
/// The advertising component's "reward earned" flag for the doubled reward.
[[nodiscard]] bool doubleRewardEarned();
void clearDoubleRewardEarned();

}  // namespace puka::run
