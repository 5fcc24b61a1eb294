// The running total of everything the daily calendar and the timed gift granted.
#pragma once
#include "engine/Engine.h"
#include "timed/Reward.h"

namespace puka {

inline constexpr const char* kRewardTotalKey = "MY_REWARD_KEY";

/// Logs the unit and the amount, adds the amount to the total and saves the store at once.
void addToRewardTotal(Engine& engine, const Reward& reward);

}  // namespace puka
