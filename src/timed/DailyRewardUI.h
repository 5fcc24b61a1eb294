// DailyRewardUI: one day of the daily calendar: its number, its prize and whether it is
// claimed, claimable now or still to come.
#pragma once
#include "engine/Behaviour.h"
#include "engine/UI.h"
#include "timed/Reward.h"

namespace puka {

class DailyRewardUI final : public Behaviour {
public:
    static constexpr int UNCLAIMED_AVAILABLE = 0;
    static constexpr int UNCLAIMED_UNAVAILABLE = 1;
    static constexpr int CLAIMED = 2;

    bool showRewardName = true;
    Text* textDay = nullptr;
    Text* textReward = nullptr;
    Image* imageRewardBackground = nullptr;
    Image* imageReward = nullptr;
    Color colorClaim{255, 214, 90, 255};
    Color colorUnclaimed;
    int day = 0;  // 1-based
    Reward reward;
    int state = UNCLAIMED_UNAVAILABLE;

    /// Remembers the background's own colour as the "not yet" colour (before it is ever shown).
    void onAttach() override;
    void Initialize(int dayNumber, const Reward& entry);
    void Refresh();
};

}  // namespace puka
