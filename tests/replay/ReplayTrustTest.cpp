// Replays that can be trusted, through the real binary: a replay is called exact only when
// every state check along the way agrees with its recording; otherwise `--replay` exits 3
// naming the frames where it parted, and the viewer says where it left the recording.
#include <functional>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "ReplayProcess.h"
#include "replay/Recording.h"

namespace puka::test {
namespace {

/// A run of a few seconds from the menu, left by its home button: one kept recording.
constexpr const char* kShortRun = R"(press playEndless
seconds 8
press startGame
seconds 6
press pauseGame
press backToHome
seconds 8
try press rateMaybe
try tap DailyRewardsInterface.buttonCloseWindow
frames 10
)";

/// Watches the newest kept run from the menu to its end.
constexpr const char* kWatchLast = "press PreplaysShow\npress watchLast\nframes 1200\nprint replay\n";

/// Plays `run` from the menu of a staged profile and returns the one recording it kept (and,
/// in `out`, what the session printed).
std::string recordOne(const TempDir& data, const std::string& run, std::string* out = nullptr) {
    stageProfile(data.path(), 3);
    RunResult r = runScript(data.path(), std::string(kOpenMenu) + run);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (out) *out = r.out;
    auto runs = keptRuns(data.path());
    EXPECT_EQ(runs.size(), 1u) << r.out;
    return runs.empty() ? "" : runs[0];
}

class ReplayTrust : public ::testing::Test {
protected:
    void SetUp() override {
        run_ = recordOne(data_, kShortRun);
        ASSERT_FALSE(run_.empty());
        auto rec = readRecording(run_);
        ASSERT_TRUE(rec) << rec.error();
        rec_ = *rec;
    }
    TempDir data_{"puka-replay-trust"};
    std::string run_;
    Recording rec_;
};

TEST_F(ReplayTrust, OneStateCheckInTheMiddleThatDiffersIsADivergenceNotAMatch) {
    // One bit of the third check flipped and the file signed again: frame count and outcome
    // are as recorded, so only the check tells this replay from its run.
    ASSERT_GE(rec_.checks.size(), 5u);
    const std::uint32_t every = rec_.checkEvery;
    rec_.checks[2] ^= 1u;
    ASSERT_TRUE(writeRecording(run_, rec_));
    const std::string where =
        "left the recording between frames " + std::to_string(2 * every) + " and " + std::to_string(3 * every - 1);

    RunResult played = runPuka({"--headless", "--replay", run_, "--stats"});
    EXPECT_EQ(played.exitCode, 3) << played.err;
    EXPECT_NE(played.err.find(where), std::string::npos) << played.err;

    RunResult watched = runScript(data_.path(), std::string(kOpenMenu) + kWatchLast);
    ASSERT_EQ(watched.exitCode, 0) << watched.err;
    EXPECT_EQ(watched.values()["replay"], "over, the replay " + where) << watched.out;
}

TEST(ReplayTrustRoutes, APauseByAnyRouteResumedByAClickInTheWindowReplaysFrameForFrame) {
    // A click the window hands to the frame acts after the frame has looked at the resume
    // countdown; played back before the frame, its 3-2-1 ran one frame early for all 180
    // frames of it. The resume button's centre on the 1280x720 screen, below "PAUSED".
    constexpr const char* kClickResume = "tap 640 282\n";
    const char* const pauses[] = {"key escape\n", "key pad:start\n", "press pauseGame\n", "tap 1220 46\n"};
    const char* const resumes[] = {kClickResume, "press resumeGame\n", "key escape\n"};
    for (const char* pause : pauses)
        for (const char* resume : resumes) {
            SCOPED_TRACE(std::string(pause) + "then " + resume);
            TempDir data("puka-replay-resume");
            std::string out;
            std::string run = recordOne(data, std::string("press playEndless\nseconds 8\npress startGame\nseconds 2\n") +
                                                  pause + "seconds 1\n" + resume +
                                                  "frames 1\nprint active GameManager.panelPause\nseconds 5\n"
                                                  "press pauseGame\npress backToHome\nseconds 8\n",
                                        &out);
            ASSERT_FALSE(run.empty());
            EXPECT_NE(out.find("GameManager.panelPause = false"), std::string::npos) << "the run was not resumed";
            RunResult played = runPuka({"--headless", "--replay", run});
            EXPECT_EQ(played.exitCode, 0) << played.err;
        }
}

TEST(ReplayTrustRoutes, ARetryPressedWhileTheWindowIsAwayLeavesARecordingThatReplays) {
    // The new run began away from the window: its replay must begin away too, or it plays
    // frames of game time the run never had.
    TempDir data("puka-replay-away-retry");
    stageProfile(data.path(), 3);
    RunResult r = runScript(data.path(), std::string(kOpenMenu) +
                                             "press playEndless\nseconds 8\npress startGame\nseconds 2\n"
                                             "press pauseGame\nfocus lost\npress retryGame\nframes 30\nfocus back\n"
                                             "seconds 9\npress startGame\nseconds 3\npress pauseGame\npress backToHome\n"
                                             "seconds 8\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto runs = keptRuns(data.path());
    ASSERT_EQ(runs.size(), 2u);
    for (const std::string& run : runs) {
        SCOPED_TRACE(run);
        RunResult played = runPuka({"--headless", "--replay", run});
        EXPECT_EQ(played.exitCode, 0) << played.err;
    }
}

TEST_F(ReplayTrust, AFileThatDoesNotHoldTogetherIsRefusedAsDamagedAndNamesWhy) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(Recording&)> change;
        const char* message;
    };
    const Case cases[] = {
        // Below the ten-hour cap, far above what its checks cover: it played on unchecked.
        {"five hours more frames than checks", [](Recording& r) { r.frames += 60 * 60 * 60 * 5; },
         "state checks do not cover"},
        {"one check too many", [](Recording& r) { r.checks.push_back(1); }, "count of checks"},
        {"a clock that is not a number", [nan](Recording& r) { r.gameClock = nan; }, "game clock that is not a time"},
        {"an endless clock", [inf](Recording& r) { r.gameClock = inf; }, "game clock that is not a time"},
        {"a time scale that is not a number", [nan](Recording& r) { r.timeScale = nan; }, "time scale"},
        {"an endless time scale", [inf](Recording& r) { r.timeScale = inf; }, "time scale"},
        {"a run clock that is not a number", [nan](Recording& r) { r.outcome.time = nan; }, "run clock"},
        {"a field that is not a number", [nan](Recording& r) { r.statics.push_back({"MenuController.times", 0, nan}); },
         "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording changed = rec_;
        c.change(changed);
        ASSERT_TRUE(writeRecording(data_.file("bad.pukareplay"), changed));
        RunResult r = runPuka({"--headless", "--replay", data_.file("bad.pukareplay")}, false, 30);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(ReplayTrust, TheGhostsPathIsVouchedForByTheDigest) {
    // A path point moved and the file signed again: the ghost would race a run nobody ran.
    ASSERT_GT(rec_.path.size(), 10u);
    rec_.path[10].y += 1.0f;
    ASSERT_TRUE(writeRecording(run_, rec_));
    RunResult r = runPuka({"--headless", "--replay", run_, "--stats"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("left the recorded path at its point 10"), std::string::npos) << r.err;
}

TEST_F(ReplayTrust, RefusalsNameWhatDiffersAndNeverPrintTheFilesRawBytes) {
    const std::string version = gameVersion();
    struct Case {
        const char* name;
        std::string gameVersion;
        std::uint32_t format;
        std::string says, never;
    };
    const Case cases[] = {
        {"another version", "0.0.1", Recording::kFormat,
         "recorded by Puka 0.0.1; this is Puka " + version + ", which plays only its own version's replays", "format"},
        {"control bytes in the version", "0.0\x1b[2J\x07", Recording::kFormat, "recorded by Puka 0.0\\x1b[2J\\x07;",
         "\x1b"},
        {"bytes that are not text", "\xff\xfe" "0.1", Recording::kFormat, "recorded by Puka \\xff\\xfe0.1;", "\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording changed = rec_;
        changed.gameVersion = c.gameVersion;
        ASSERT_TRUE(writeRecording(data_.file("other.pukareplay"), changed));
        RunResult r = runPuka({"--headless", "--replay", data_.file("other.pukareplay")}, false, 30);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(c.never), std::string::npos) << r.err;
    }
    // The same version in another layout names the layouts.
    std::string bytes = readFile(run_);
    bytes[8] = static_cast<char>(Recording::kFormat + 1);  // the format number follows the magic
    writeFile(data_.file("layout.pukareplay"), bytes);
    RunResult r = runPuka({"--headless", "--replay", data_.file("layout.pukareplay")}, false, 30);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("in replay format " + std::to_string(Recording::kFormat + 1) + "; this is Puka " + version +
                         ", which plays only replay format " + std::to_string(Recording::kFormat)),
              std::string::npos)
        << r.err;
}

TEST_F(ReplayTrust, AWindowedReplayCountsTheFramesItPlayed) {
    if (!canOpenWindows()) GTEST_SKIP() << "xvfb-run is not installed";
    RunResult r = runPuka({"--replay", run_, "--speed", "64", "--stats"}, true);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.values()["stats.frames"], std::to_string(rec_.frames)) << r.out;
}

}  // namespace
}  // namespace puka::test
