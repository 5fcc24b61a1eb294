// Rewarded video double for tests and scripts: the outcome of the following videos is chosen
// (earn, skip, no fill) and delivered at once, or held until finish() to stage a late notice.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "services/RewardedVideo.h"

namespace puka {

/// What the following rewarded videos do (script command `ads earn|skip|none`).
enum class AdFill { Earn, Skip, None };

/// "earn", "skip" or "none"; anything else is nullopt.
[[nodiscard]] inline std::optional<AdFill> parseAdFill(const std::string& word) {
    if (word == "earn") return AdFill::Earn;
    if (word == "skip") return AdFill::Skip;
    if (word == "none") return AdFill::None;
    return std::nullopt;
}

class RecordingRewardedVideo final : public RewardedVideo {
public:
    AdFill fill = AdFill::Earn;
    /// Keeps a shown video open until finish(), so a test can run frames while it plays.
    bool hold = false;
    int shown = 0;  // videos started

    void setScriptedOutcome(AdFill f) { fill = f; }
    [[nodiscard]] bool isReady() const override { return fill != AdFill::None; }
    bool show(std::function<void(VideoOutcome)> closed) override {
        if (!isReady() || playing()) return false;
        ++shown;
        pending_ = std::move(closed);
        if (!hold) finish();
        return true;
    }
    [[nodiscard]] bool playing() const { return static_cast<bool>(pending_); }
    /// Ends the open video with the chosen outcome (a no-fill choice made meanwhile skips).
    void finish() {
        auto closed = std::exchange(pending_, nullptr);
        if (closed) closed(fill == AdFill::Earn ? VideoOutcome::Earned : VideoOutcome::Skipped);
    }

private:
    std::function<void(VideoOutcome)> pending_;
};

}  // namespace puka
