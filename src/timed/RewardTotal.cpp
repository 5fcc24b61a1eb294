/*
 * Keeps one stored sum across all units, so 100 coins and 5 diamonds raise it by 105. Adding only
 * sets the value; saveClaim commits it and logs a failure, which callers are not told about.
 */
#include "timed/RewardTotal.h"

#include "profile/Balance.h"

namespace puka {

void addToRewardTotal(Engine& engine, const Reward& reward) {
    engine.log().info(reward.unit);
    engine.log().info(std::to_string(reward.reward));
    auto& prefs = engine.prefs();
    prefs.setInt(kRewardTotalKey, addSaturating(prefs.getInt(kRewardTotalKey, 0), reward.reward));
}

void saveClaim(Engine& engine) {
    if (auto s = engine.prefs().save(); !s) engine.log().error("saving the reward claim failed: " + s.error());
}

}  // namespace puka
