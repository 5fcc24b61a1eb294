// Paces a loop to a frame rate by absolute deadlines: each frame is due one period after the
// one before, so a sleep that wakes late is made up by the next one and the rate averages out
// exactly (sleeping "what is left" in whole milliseconds ran at about 64 frames a second).
#pragma once
#include <chrono>
#include <thread>

namespace puka {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    explicit FramePacer(int framesPerSecond) { setRate(framesPerSecond); }
    void setRate(int framesPerSecond) {
        period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / (framesPerSecond > 0 ? framesPerSecond : 60)));
    }
    /// Sleeps until the next frame is due. A loop that fell more than a frame behind (a hitch,
    /// a stay in the background) starts counting again from now instead of racing to catch up.
    void wait() {
        Clock::time_point now = Clock::now();
        Clock::time_point due = nextDue(now);
        if (due > now) std::this_thread::sleep_until(due);
    }
    /// The moment the next frame is due, asked at `now` once the current frame's work is done.
    Clock::time_point nextDue(Clock::time_point now) {
        next_ = started_ ? next_ + period_ : now + period_;
        started_ = true;
        if (next_ < now - period_) next_ = now;
        return next_;
    }
    /// Forgets the schedule (after a pause in the background).
    void restart() { started_ = false; }
    [[nodiscard]] Clock::duration period() const { return period_; }

private:
    Clock::duration period_{};
    Clock::time_point next_{};
    bool started_ = false;
};

}  // namespace puka
