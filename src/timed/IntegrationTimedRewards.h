// IntegrationTimedRewards: adds every timed gift to the running reward total.
#pragma once
#include "engine/Behaviour.h"
#include "timed/TimedRewards.h"

namespace puka {

class IntegrationTimedRewards final : public Behaviour {
public:
    void onEnable() override;
    void onDisable() override;
    void onDetach() override;
    void update() override;
    void OnClaimPrizeTimedRewards(int index);

private:
    void listen();
    Weak<TimedRewards> source_;
    Signal<int>::Token token_ = 0;
};

}  // namespace puka
