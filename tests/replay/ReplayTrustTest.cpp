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

class ReplayTrust : public ::testing::Test {
protected:
    void SetUp() override {
        stageProfile(data_.path(), 3);
        RunResult r = runScript(data_.path(), std::string(kOpenMenu) + kShortRun);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto runs = keptRuns(data_.path());
        ASSERT_EQ(runs.size(), 1u);
        run_ = runs[0];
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

}  // namespace
}  // namespace puka::test
