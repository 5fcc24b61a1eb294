// IntegrationTimedRewards: adds every timed gift to the running reward total.
#pragma once
#include "timed/TimedRewards.h"
#include "timed/RewardTotalListener.h"

namespace puka {

class IntegrationTimedRewards final : public RewardTotalListener<TimedRewards> {
public:
    void OnClaimPrizeTimedRewards(int index) { addClaimed(index); }

private:
    void claimed(int index) override { OnClaimPrizeTimedRewards(index); }
};

}  // namespace puka
