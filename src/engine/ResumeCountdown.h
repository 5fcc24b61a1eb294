// The visible 3-2-1 before a run moves again after the application returned: the game clock is
// held and no tap or key reaches the game meanwhile.
#pragma once

namespace puka {

class RenderBackend;

class ResumeCountdown {
public:
    static constexpr float kSeconds = 3.0f;  // real s before a resumed run moves again
    /// When set (a run sets it), a return from the background starts the countdown. Cleared by
    /// every scene change.
    bool onResume = false;
    /// Starts it from the top, as a return from the background does.
    void start() { left_ = kSeconds; }
    /// Seconds left (0 when none runs).
    [[nodiscard]] float left() const { return left_; }
    /// True when it was running as this frame began; it then runs down by `dt` real seconds.
    bool advance(float dt);
    /// A scene change ends it and forgets `onResume`.
    void reset() {
        onResume = false;
        left_ = 0;
    }
    /// Draws the veil and the number while it runs.
    void draw(RenderBackend& r) const;

private:
    float left_ = 0;
};

}  // namespace puka
