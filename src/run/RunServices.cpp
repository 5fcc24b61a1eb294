/*
 * Forwards the run's requests to the games and advertising objects, and holds back best times
 * while a replay plays.
 */
#include "run/RunServices.h"

#include "services/AdsSettings.h"
#include "services/playGamesController.h"

namespace puka::run {

namespace {
bool gReplaying = false;
}

bool replaying() { return gReplaying; }
void setReplaying(bool on) { gReplaying = on; }

void reportBestTime(float seconds) {
    if (gReplaying) return;
    if (auto* games = playGamesController::_instance.get()) games->AddScoreToLeaderboard(seconds);
}

void requestDoubleRewardVideo() {
    // Set before the show call, because the reward hook reads this code once a video is earned.
    AdsSettings::dataReward = AdsSettings::kPurposeDoubleReward;
    AdsSettings::showRewardedVideoCombination();
}

bool doubleRewardEarned() { return AdsSettings::REWAREDS; }

void clearDoubleRewardEarned() { AdsSettings::REWAREDS = false; }

}  // namespace puka::run
