// Desktop rewarded video: an in-game overlay of a few seconds (DesktopVideoOverlay). While it
// covers the game the game clock is held (frames, input and the overlay's own countdown go on),
// and the reward hook runs before the clock moves again. The setting adsEnabled = false means no fill; scripts
// choose the outcome instead (setScriptedOutcome), which then arrives at once.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <optional>

#include "engine/Object.h"
#include "platform/RecordingRewardedVideo.h"
#include "services/RewardedVideo.h"

namespace puka {

class Engine;
class DesktopVideoOverlay;

class DesktopRewardedVideo final : public RewardedVideo {
public:
    explicit DesktopRewardedVideo(Engine& engine) : engine_(engine) {}
    ~DesktopRewardedVideo() override;
    DesktopRewardedVideo(const DesktopRewardedVideo&) = delete;
    DesktopRewardedVideo& operator=(const DesktopRewardedVideo&) = delete;

    [[nodiscard]] bool isReady() const override;
    bool show(std::function<void(VideoOutcome)> closed) override;

    /// Scripts: the following videos end at once with this outcome (None = no fill).
    void setScriptedOutcome(AdFill fill) { scripted_ = fill; }
    [[nodiscard]] bool playing() const { return playing_; }
    /// The overlay on screen, or null.
    [[nodiscard]] DesktopVideoOverlay* overlay() const { return overlay_.get(); }

private:
    void ended(VideoOutcome outcome);

    Engine& engine_;
    std::optional<AdFill> scripted_;
    std::function<void(VideoOutcome)> closed_;
    Weak<DesktopVideoOverlay> overlay_;
    bool playing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // guards the overlay's callback
};

}  // namespace puka
