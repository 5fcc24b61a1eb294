// RewardTotalListener: follows the surviving reward component of kind Source and adds each
// claimed reward to the running total. The daily and timed integrations are this, applied twice.
#pragma once
#include "engine/Behaviour.h"
#include "timed/RewardTotal.h"
#include "timed/Signal.h"

namespace puka {

template <class Source>
class RewardTotalListener : public Behaviour {
public:
    void onEnable() override { listen(); }
    // The surviving component may wake after this one (same frame): keep trying until it exists.
    void update() override { listen(); }
    void onDisable() override { onDetach(); }
    void onDetach() override {
        if (Source* c = source_.get()) c->onClaimPrize.unsubscribe(token_);
        source_ = nullptr;
    }

protected:
    /// The operation the claim signal runs (each integration names it its own way).
    virtual void claimed(int index) = 0;
    void addClaimed(int index) {
        Source* c = source_.get();
        const Reward* r = c ? c->GetReward(index) : nullptr;
        if (r) addToRewardTotal(engine(), *r);
    }

private:
    void listen() {
        Source* c = Source::GetInstance();
        if (!c || source_.get() == c || !isActiveAndEnabled()) return;
        // A copy that is about to destroy itself must not count the survivor's claims twice.
        if (auto* own = gameObject().template getComponent<Source>(); own && own != c) return;
        onDetach();
        token_ = c->onClaimPrize.subscribe([this](int index) { claimed(index); });
        source_ = c;
    }
    Weak<Source> source_;
    typename Signal<int>::Token token_ = 0;
};

}  // namespace puka
