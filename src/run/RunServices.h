// The run's calls into the long-lived service objects (games service, advertising), kept in
// one place so the run controller does not depend on how those objects are reached.
#pragma once

namespace puka::run {

/// Reports a new best time (s) to the leaderboard; fire and forget, nothing without a service.
void reportBestTime(float seconds);
/// Asks the advertising component for a rewarded video that doubles the end-of-run reward.
void requestDoubleRewardVideo();
/// The advertising component's "reward earned" flag for the doubled reward.
[[nodiscard]] bool doubleRewardEarned();
void clearDoubleRewardEarned();

}  // namespace puka::run
