#include "platform/DesktopVideoOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"

namespace puka {

PUKA_REGISTER(DesktopVideoOverlay) {
    t.field("countdown", &DesktopVideoOverlay::countdown)
        .field("progress", &DesktopVideoOverlay::progress)
        .field("duration", &DesktopVideoOverlay::duration);
    t.method("closeVideo", &DesktopVideoOverlay::closeVideo);
}

void DesktopVideoOverlay::start() {
    remaining_ = std::max(0.0f, duration);
    started_ = true;
    refresh();
}

void DesktopVideoOverlay::update() {
    if (ended_ || !started_) return;
    remaining_ -= engine().time().unscaledDeltaTime;
    if (remaining_ <= 0) {
        remaining_ = 0;
        refresh();
        end(VideoOutcome::Earned);
        return;
    }
    refresh();
}

void DesktopVideoOverlay::refresh() {
    if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(remaining_)));
    if (progress) progress->fillAmount = duration > 0 ? 1.0f - remaining_ / duration : 1.0f;
}

void DesktopVideoOverlay::closeVideo() {
    end(started_ && remaining_ <= 0 ? VideoOutcome::Earned : VideoOutcome::Skipped);
}

void DesktopVideoOverlay::onDestroy() {
    // Destroyed by someone else: the viewer earned nothing, and the game clock must not stay
    // held behind a video that is gone. The engine's own teardown frees objects without
    // flagging them; then nothing may resume.
    if (!gameObject().destroyed()) {
        ended_ = true;
        onEnded = nullptr;
        return;
    }
    end(VideoOutcome::Skipped);
}

void DesktopVideoOverlay::end(VideoOutcome outcome) {
    if (ended_) return;
    ended_ = true;
    if (!gameObject().destroyed()) engine().destroy(&gameObject());
    if (auto done = std::exchange(onEnded, nullptr)) done(outcome);
}

}  // namespace puka
