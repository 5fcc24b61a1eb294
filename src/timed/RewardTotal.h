// The running total of everything the daily calendar and the timed gift granted.
#pragma once
#include "engine/Engine.h"
#include "timed/Reward.h"

namespace puka {

inline constexpr const char* kRewardTotalKey = "MY_REWARD_KEY";

/// Logs the unit and the amount and adds the amount to the total (saved with the claim).
void addToRewardTotal(Engine& engine, const Reward& reward);
/// Saves a claim at once, once everything it changed is set: the total, the prize and the
/// claim's time are one player action and reach the disk in one commit.
void saveClaim(Engine& engine);

}  // namespace puka
