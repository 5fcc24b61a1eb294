// Replays that can be trusted, through the real binary: a replay is called exact only when
// every state check along the way agrees with its recording; otherwise `--replay` exits 3
// naming the frames where it parted, and the viewer says where it left the recording.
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

}  // namespace
}  // namespace puka::test
