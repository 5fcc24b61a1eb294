// Frame pacing by absolute deadlines: the rate holds exactly whatever each frame's work and
// however late each sleep wakes, and a loop far behind does not race to catch up.
#include <gtest/gtest.h>

#include "app/FramePacer.h"

namespace puka {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;

TEST(FramePacer, DeadlinesStayOnTheGridWhateverTheWorkAndTheWakeUps) {
    struct Case {
        const char* name;
        long workUs;  // each frame's work after the wake-up
        long lateUs;  // how late each sleep wakes
    };
    const Case cases[] = {
        {"light frames, punctual sleeps", 1500, 0},
        {"light frames, every sleep a millisecond late", 1500, 1000},
        {"heavy frames, late sleeps", 12000, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(60);
        Clock::time_point now{};
        Clock::time_point first = pacer.nextDue(now);
        now = first + microseconds(c.lateUs);
        for (int frame = 1; frame <= 600; ++frame) {
            now += microseconds(c.workUs);
            Clock::time_point due = pacer.nextDue(now);
            ASSERT_EQ(due, first + frame * pacer.period()) << "frame " << frame;
            now = std::max(now, due) + microseconds(c.lateUs);
        }
        // 600 frames at 60 a second take ten seconds (the old pacer's whole-millisecond sleeps did not).
        EXPECT_NEAR(std::chrono::duration<double>(now - first).count(), 10.0, 0.01);
    }
}

TEST(FramePacer, AHitchRestartsTheScheduleInsteadOfRacing) {
    FramePacer pacer(60);
    Clock::time_point now{};
    Clock::time_point due = pacer.nextDue(now);
    now = due + std::chrono::milliseconds(200);  // a long hitch: twelve frames behind
    EXPECT_EQ(pacer.nextDue(now), now) << "the next frame starts at once";
    EXPECT_EQ(pacer.nextDue(now + microseconds(2000)), now + pacer.period()) << "and the grid starts from there";
}

TEST(FramePacer, ASlightlyLateFrameIsMadeUpByTheNext) {
    FramePacer pacer(60);
    Clock::time_point now{};
    Clock::time_point due = pacer.nextDue(now);
    Clock::time_point late = due + pacer.period() / 2;  // half a frame of work too many
    EXPECT_EQ(pacer.nextDue(late), due + pacer.period()) << "due already: no sleep";
    EXPECT_EQ(pacer.nextDue(late + microseconds(100)), due + 2 * pacer.period());
}

TEST(FramePacer, RestartForgetsTheSchedule) {
    FramePacer pacer(30);
    Clock::time_point now{};
    (void)pacer.nextDue(now);
    pacer.restart();
    Clock::time_point later = now + std::chrono::seconds(5);
    EXPECT_EQ(pacer.nextDue(later), later + pacer.period());
}

}  // namespace
}  // namespace puka
