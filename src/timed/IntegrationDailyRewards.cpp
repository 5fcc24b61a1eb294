#include "timed/IntegrationDailyRewards.h"

#include "timed/RewardTotal.h"

namespace puka {

PUKA_REGISTER(IntegrationDailyRewards) {}

void IntegrationDailyRewards::onEnable() { listen(); }

// The surviving component may wake after this one (same frame): keep trying until it exists.
void IntegrationDailyRewards::update() { listen(); }

void IntegrationDailyRewards::listen() {
    DailyRewards* c = DailyRewards::GetInstance();
    if (!c || source_.get() == c || !isActiveAndEnabled()) return;
    // A copy that is about to destroy itself must not count the survivor's claims twice.
    if (auto* own = gameObject().getComponent<DailyRewards>(); own && own != c) return;
    onDetach();
    token_ = c->onClaimPrize.subscribe([this](int day) { OnClaimPrizeDailyRewards(day); });
    source_ = c;
}

void IntegrationDailyRewards::onDisable() { onDetach(); }

void IntegrationDailyRewards::onDetach() {
    if (DailyRewards* c = source_.get()) c->onClaimPrize.unsubscribe(token_);
    source_ = nullptr;
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
    DailyRewards* c = source_.get();
    const Reward* r = c ? c->GetReward(day) : nullptr;
    if (r) addToRewardTotal(engine(), *r);
}

}  // namespace puka
