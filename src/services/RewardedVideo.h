// The rewarded-video port of the advertising service. Desktop shows an in-game overlay
// (platform/DesktopRewardedVideo); tests and scripts choose the outcome
// (platform/RecordingRewardedVideo).
#pragma once
#include <functional>

namespace puka {

/// How a shown video ended.
enum class VideoOutcome {
    Earned,   ///< watched to the end: the reward is due
    Skipped,  ///< closed early: nothing is due
};

class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;

    /// A video can be shown now (false when there is no fill or ads are off).
    [[nodiscard]] virtual bool isReady() const = 0;
    /// Starts a video and returns at once. `closed(outcome)` runs exactly once on the main
    /// thread when the video goes away, before the game clock moves again, so a delayed check
    /// scheduled by the caller sees the outcome. Returns false, and never calls `closed`,
    /// when no video could be shown.
    virtual bool show(std::function<void(VideoOutcome)> closed) = 0;
};

}  // namespace puka
