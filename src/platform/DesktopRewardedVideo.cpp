#include "platform/DesktopRewardedVideo.h"

#include "engine/Engine.h"
#include "platform/DesktopVideoOverlay.h"

namespace puka {

DesktopRewardedVideo::~DesktopRewardedVideo() { *alive_ = false; }

bool DesktopRewardedVideo::isReady() const {
    if (playing_) return false;
    if (scripted_) return *scripted_ != AdFill::None;
    return engine_.settings().getBool("adsEnabled", true);
}

bool DesktopRewardedVideo::show(std::function<void(VideoOutcome)> closed) {
    if (!isReady()) return false;
    if (scripted_) {
        if (closed) closed(*scripted_ == AdFill::Earn ? VideoOutcome::Earned : VideoOutcome::Skipped);
        return true;
    }
    auto built = engine_.instantiate(TemplateRef{DesktopVideoOverlay::kTemplate}, {});
    if (!built) return false;  // the instantiate failure is already in the log
    auto* overlay = (*built)->getComponent<DesktopVideoOverlay>();
    if (!overlay) {
        engine_.log().error(std::string(DesktopVideoOverlay::kTemplate) + " has no DesktopVideoOverlay");
        engine_.destroy(*built);
        return false;
    }
    // The video belongs to the application, not to the scene that asked for it.
    (*built)->dontDestroyOnLoad();
    std::weak_ptr<bool> alive = alive_;
    overlay->onEnded = [this, alive](VideoOutcome outcome) {
        if (auto a = alive.lock(); a && *a) ended(outcome);
    };
    overlay_ = overlay;
    closed_ = std::move(closed);
    playing_ = true;
    engine_.holdGameClock(true);
    return true;
}

void DesktopRewardedVideo::ended(VideoOutcome outcome) {
    playing_ = false;
    overlay_ = nullptr;
    // The hook first: a check the game scheduled for "after the video" must see the outcome.
    if (auto closed = std::exchange(closed_, nullptr)) closed(outcome);
    engine_.holdGameClock(false);
}

}  // namespace puka
