#include "timed/IntegrationTimedRewards.h"

#include "timed/RewardTotal.h"

namespace puka {

PUKA_REGISTER(IntegrationTimedRewards) {}

void IntegrationTimedRewards::onEnable() { listen(); }

// The surviving component may wake after this one (same frame): keep trying until it exists.
void IntegrationTimedRewards::update() { listen(); }

void IntegrationTimedRewards::listen() {
    TimedRewards* c = TimedRewards::GetInstance();
    if (!c || source_.get() == c || !isActiveAndEnabled()) return;
    // A copy that is about to destroy itself must not count the survivor's claims twice.
    if (auto* own = gameObject().getComponent<TimedRewards>(); own && own != c) return;
    onDetach();
    token_ = c->onClaimPrize.subscribe([this](int index) { OnClaimPrizeTimedRewards(index); });
    source_ = c;
}

void IntegrationTimedRewards::onDisable() { onDetach(); }

void IntegrationTimedRewards::onDetach() {
    if (TimedRewards* c = source_.get()) c->onClaimPrize.unsubscribe(token_);
    source_ = nullptr;
}

void IntegrationTimedRewards::OnClaimPrizeTimedRewards(int index) {
    TimedRewards* c = source_.get();
    const Reward* r = c ? c->GetReward(index) : nullptr;
    if (r) addToRewardTotal(engine(), *r);
}

}  // namespace puka
