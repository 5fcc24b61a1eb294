// DesktopVideoOverlay: the desktop "rewarded video": a full-screen card with a countdown and a
// close button. Watching to the end earns the reward; closing early earns nothing. It counts
// real time, because the game clock stands still while it covers the game.
#pragma once
#include <functional>

#include "engine/Behaviour.h"
#include "engine/UI.h"
#include "services/RewardedVideo.h"

namespace puka {

class DesktopVideoOverlay final : public Behaviour {
public:
    static constexpr const char* kTemplate = "RewardedVideoOverlay";

    Text* countdown = nullptr;
    Image* progress = nullptr;  // fill grows from 0 to 1 while the video plays
    float duration = 5.0f;      // s of real time

    /// Runs once when the video ends (earned, closed early, or the overlay destroyed).
    std::function<void(VideoOutcome)> onEnded;

    void start() override;
    void update() override;
    void onDestroy() override;
    /// The close button: ends the video now; earned only once the countdown has run out.
    void closeVideo();

    [[nodiscard]] float remaining() const { return remaining_; }

private:
    void end(VideoOutcome outcome);
    void refresh();
    float remaining_ = 0;
    bool started_ = false;
    bool ended_ = false;
};

}  // namespace puka
