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

/// The value printed for `key`, or -1 when the report has no such line.
double reported(const Stats& s, const std::string& key) {
    std::ostringstream out;
    s.print(out);
    std::string text = out.str(), tag = "stats." + key + " = ";
    auto at = text.find(tag);
    return at == std::string::npos ? -1 : std::stod(text.substr(at + tag.size()));
}

TEST(Stats, FramesOfAMovingRunAreReportedApart) {
    Stats s;
    for (int i = 0; i < 100; ++i) s.frame(1, 0.0005);         // menus: cheap
    for (int i = 0; i < 120; ++i) s.frame(1, 0.004, true);    // a run in motion
    for (int i = 0; i < 300; ++i) s.frame(1, 0.0002);         // a finished run: cheaper still
    EXPECT_NEAR(s.frameMsQuantile(0.5), 0.2, 0.006) << "all frames together flatter the run";
    EXPECT_EQ(reported(s, "play_frames"), 120);
    EXPECT_NEAR(reported(s, "play_frame_ms_median"), 4.0, 0.006);
    EXPECT_NEAR(reported(s, "play_frame_ms_p99"), 4.0, 0.006);
    EXPECT_GE(reported(s, "play_cpu_percent"), 0) << "two seconds of moving frames are enough to sample";
}

TEST(Stats, NoMovingFramesNoPlayingFigures) {
    Stats s;
    for (int i = 0; i < 100; ++i) s.frame(1, 0.001);
    EXPECT_EQ(reported(s, "play_frames"), -1);
    EXPECT_EQ(reported(s, "play_cpu_percent"), -1);
}

TEST(Stats, TheGamesOwnRateLeavesOutThePilot) {
    Stats s;
    for (int i = 0; i < 1000; ++i) {
        s.frame(1, 0.00002);  // 20 µs of game: 50,000 frames a second on its own
        s.pilot(0.00001);
    }
    EXPECT_NEAR(reported(s, "game_fps"), 50000, 50);
    EXPECT_GT(reported(s, "pilot_share"), 0);
    EXPECT_EQ(reported(Stats{}, "pilot_share"), -1) << "no pilot, no share";
}

TEST(Stats, TheFirstPictureIsTimedOnce) {
    Stats s;
    EXPECT_EQ(reported(s, "first_picture_ms"), -1) << "a blank screen so far";
    s.pictureShown();
    double first = reported(s, "first_picture_ms"), unixMs = reported(s, "first_picture_unix_ms");
    EXPECT_GT(first, 0);
    EXPECT_GT(unixMs, 1.7e12) << "wall-clock milliseconds, to subtract the moment of exec from";
    s.pictureShown();
    EXPECT_EQ(reported(s, "first_picture_ms"), first) << "later pictures do not move it";
}

}  // namespace
}  // namespace puka
