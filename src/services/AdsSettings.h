// AdsSettings: the advertising component (a long-lived object every scene includes). The game
// sets the purpose code `dataReward` and calls showRewardedVideoCombination(); when the viewer
// earns the reward, the reward hook applies the code: 1 = one spin ticket, 2 = raise REWAREDS
// for the doubled end-of-run reward. Nothing is reported when no video is shown.
#pragma once
#include "engine/Behaviour.h"
#include "services/RewardedVideo.h"

namespace puka {

class AdsSettings final : public Behaviour {
public:
    static constexpr int kPurposeNone = 0;
    static constexpr int kPurposeSpinTicket = 1;
    static constexpr int kPurposeDoubleReward = 2;

    static Weak<AdsSettings> _instance;
    /// Purpose of the next rewarded video (kPurpose...).
    static int dataReward;
    /// Raised by the reward hook for purpose 2; the run clears it.
    static bool REWAREDS;

    void awake() override;

    /// Starts a rewarded video if one is ready and returns at once; silent when none is.
    static void showRewardedVideoCombination();
    /// The reward hook: applies the current purpose code (run when a video was earned).
    static void onRewardEarned();
    /// Method-table form of showRewardedVideoCombination for buttons and scripts.
    void showRewarded();

private:
    [[nodiscard]] static RewardedVideo* service();
};

}  // namespace puka
