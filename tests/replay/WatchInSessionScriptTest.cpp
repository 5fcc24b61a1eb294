// Watching a kept run inside a game session, through the real binary: whatever the player does
// meanwhile (clicks, keys, trips to the background) steers the viewer and never reaches the run
// being played, so the replay comes to its recorded outcome.
#include <sstream>

#include <gtest/gtest.h>

#include "ReplayProcess.h"

namespace puka::test {
namespace {

// A run with a pause in it, started from the menu.
constexpr const char* kRun = R"(press playEndless
seconds 8
press startGame
seconds 2
press pauseGame
seconds 1
press resumeGame
seconds 4
)";

// The run left for the menu, then the replays panel and its last run.
constexpr const char* kWatch = R"(press pauseGame
press backToHome
seconds 8
try press rateMaybe
try tap DailyRewardsInterface.buttonCloseWindow
frames 10
press PreplaysShow
press watchLast
frames 2
print replay
)";

std::vector<std::string> replayStates(const RunResult& r) {
    std::vector<std::string> states;
    std::istringstream lines(r.out);
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("replay = ", 0) == 0) states.push_back(l.substr(9));
    return states;
}

TEST(WatchInSession, ThePlayersInputSteersTheViewerAndTheReplayKeepsToItsRecording) {
    TempDir data("puka-watch-script");
    stageProfile(data.path(), 3);
    std::string script = std::string(kOpenMenu) + kRun + kWatch +
                         // Away and back: the viewer pauses (a replay must play every frame as
                         // recorded) and Space plays on.
                         "focus lost\nframes 30\nfocus back\nframes 5\nprint replay\n"
                         "key space\nframes 2\nprint replay\n"
                         "suspend +10m\nframes 2\nprint replay\nkey space\n"
                         // Clicks on the run's own buttons reach the viewer, not the run.
                         "try press pauseGame\nframes 3\ntry press resumeGame\npress any 3\npress any 11\n"
                         "frames 900\nprint replay\n"
                         // Esc leaves, back to the menu.
                         "key escape\nframes 2\nprint replay\nprint scene\n";
    RunResult r = runScript(data.path(), script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> expected = {"playing", "paused", "playing", "paused", "over, as recorded", "none"};
    EXPECT_EQ(replayStates(r), expected) << r.out;
    EXPECT_EQ(r.values()["scene"], "Menu");
}

TEST(WatchInSession, TheRunsOwnTripAwayIsPlayedAsRecordedWhateverTheWatcherDoesMeanwhile) {
    // The run went to the background for two seconds; the watcher's own focus comes and goes
    // in the middle of that trip as it is played again, which used to end it early.
    TempDir data("puka-watch-away");
    stageProfile(data.path(), 3);
    std::string script = std::string(kOpenMenu) + kRun + "focus lost\nframes 120\nfocus back\nseconds 4\n" + kWatch +
                         "frames 1100\nfocus lost\nframes 5\nfocus back\nframes 5\nprint replay\nkey space\n"
                         "frames 900\nprint replay\nkey escape\nframes 2\nprint scene\nprint replay\n";
    RunResult r = runScript(data.path(), script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> expected = {"playing", "paused", "over, as recorded", "none"};
    EXPECT_EQ(replayStates(r), expected) << r.out;
    EXPECT_EQ(r.values()["scene"], "Menu");
}

TEST(WatchInSession, ARunPlayedByTheKeyboardIsWatchedAsItWasPlayed) {
    // Enter starts the run, 1 to 4 use the skills: none of them is a tap, a jump or a pause.
    TempDir data("puka-watch-keys");
    stageProfile(data.path(), 3);
    std::string script = std::string(kOpenMenu) +
                         "press playEndless\nseconds 8\nkey enter\nseconds 2\nkey 1\nseconds 1\nkey 2\nseconds 1\n"
                         "key 3\nseconds 1\nkey 4\nseconds 2\n" +
                         kWatch + "frames 900\nprint replay\n";
    RunResult r = runScript(data.path(), script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> expected = {"playing", "over, as recorded"};
    EXPECT_EQ(replayStates(r), expected) << r.out;
}

// A run played through the window loop at 144 passes a second, its jumps and its pause and
// resume clicks coming in passes that owe no frame: each is recorded in the frame it reached,
// so the replay comes to the recorded outcome.
TEST(WatchInSession, PressesCarriedToTheNextFrameAreRecordedInIt) {
    TempDir data("puka-watch-passes");
    stageProfile(data.path(), 3);
    std::string run = "press playEndless\nseconds 8\npasses 144\nkey space\nframes 30\n";
    for (int i = 0; i < 40; ++i) run += "pass " + std::to_string(i % 4) + "\nkey space\nframes " + std::to_string(7 + i % 5) + "\n";
    run += "pass 1\npress pauseGame\nframes 20\npass 1\npress resumeGame\nseconds 4\nprint input\npasses off\n";
    RunResult r = runScript(data.path(), std::string(kOpenMenu) + run + kWatch + "frames 1500\nprint replay\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("input = 2 taps 41 keys\n"), std::string::npos) << r.out;
    const std::vector<std::string> expected = {"playing", "over, as recorded"};
    EXPECT_EQ(replayStates(r), expected) << r.out;
}

}  // namespace
}  // namespace puka::test
