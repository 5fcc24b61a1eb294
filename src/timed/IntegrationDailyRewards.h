// IntegrationDailyRewards: adds every daily claim to the running reward total.
#pragma once
#include "engine/Behaviour.h"
#include "timed/DailyRewards.h"

namespace puka {

class IntegrationDailyRewards final : public Behaviour {
public:
    void onEnable() override;
    void onDisable() override;
    void onDetach() override;
    void update() override;
    void OnClaimPrizeDailyRewards(int day);

private:
    void listen();
    Weak<DailyRewards> source_;
    Signal<int>::Token token_ = 0;
};

}  // namespace puka
