// TimedRewardUI: one gift in the timed gift's list; touching it picks that gift.
#pragma once
#include "engine/Behaviour.h"
#include "engine/UI.h"
#include "timed/Reward.h"

namespace puka {

class TimedRewardUI final : public Behaviour {
public:
    Text* textReward = nullptr;
    Text* textUnit = nullptr;
    Image* imageReward = nullptr;
    Button* button = nullptr;
    int index = 0;
    Reward reward;

    void Initialize(int giftIndex, const Reward& entry);
};

}  // namespace puka
