// IntegrationDailyRewards: adds every daily claim to the running reward total.
#pragma once
#include "timed/DailyRewards.h"
#include "timed/RewardTotalListener.h"

namespace puka {

class IntegrationDailyRewards final : public RewardTotalListener<DailyRewards> {
public:
    void OnClaimPrizeDailyRewards(int day) { addClaimed(day); }

private:
    void claimed(int day) override { OnClaimPrizeDailyRewards(day); }
};

}  // namespace puka
