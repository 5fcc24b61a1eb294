// The --stats frame-time figures: percentiles as if every frame were kept and sorted.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Stats.h"

namespace puka {
namespace {

TEST(Stats, FrameTimePercentiles) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> frames;  // how many frames, of how many ms
        double median, p99;
    };
    const std::vector<Case> cases = {
        {"one frame", {{1, 2.5}}, 2.5, 2.5},
        {"most fast, a few slow", {{980, 1.6}, {20, 5.0}}, 1.6, 5.0},
        {"a slow tail past the top of the buckets reports the longest", {{90, 1.0}, {10, 450.0}}, 1.0, 450.0},
        {"uneven spread", {{50, 1.0}, {49, 3.0}, {1, 9.0}}, 3.0, 9.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stats s;
        for (auto [count, ms] : c.frames)
            for (int i = 0; i < count; ++i) s.frame(1, ms / 1000);
        EXPECT_NEAR(s.frameMsQuantile(0.5), c.median, 0.006);
        EXPECT_NEAR(s.frameMsQuantile(0.99), c.p99, 0.006);
        std::ostringstream out;
        s.print(out);
        EXPECT_NE(out.str().find("stats.frame_ms_p99 = "), std::string::npos);
    }
}

TEST(Stats, NoTimedFramesReportNoFrameTimes) {
    Stats s;
    s.frame(3);  // a frame without a time (the first, or a headless one not drawn)
    std::ostringstream out;
    s.print(out);
    EXPECT_EQ(out.str().find("frame_ms_median"), std::string::npos);
    EXPECT_EQ(s.frameMsQuantile(0.5), 0);
}

}  // namespace
}  // namespace puka
