// The replay viewer played as a player plays it, through the real binary: its keys (Space,
// 1/2/4, Esc and a gamepad's start and B), a speed change and Back in the same frame, the window losing
// the focus, watching a run that was quit in the middle and again from its end, an empty list
// and replay files in the data folder that cannot be played, and runs played by keys alone.
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "ReplayProcess.h"
#include "support/GameProcess.h"

namespace puka::test {
namespace {

namespace fs = std::filesystem;

/// From a new profile with the tutorial done to a run's start panel.
constexpr const char* kToStartPanel = R"(prefs-set Mtutorial int 1
load Menu
seconds 2.2
try tap DailyRewardsInterface.buttonCloseWindow
frames 5
press playEndless
seconds 8
)";
/// The same run started by its start button.
const std::string kStartRun = std::string(kToStartPanel) + "press startGame\n";

/// A run that one hit ends, to the game-over panel with its reward claimed.
std::string shortRun(const std::string& during = "") {
    return "prefs-set Mheart int 1\n" + kStartRun + during + "seconds 21\npress claimReward\nframes 5\n";
}

/// The values of every `print replay` line, in order.
std::vector<std::string> replayStates(const std::string& out) {
    std::vector<std::string> states;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("replay = ", 0) == 0) states.push_back(line.substr(9));
    return states;
}

/// A `print profile` line without `tempHeart`, which the menu's refresh sets from the hearts.
std::string balances(std::string profile) {
    auto at = profile.find(" tempHeart=");
    if (at != std::string::npos) profile.erase(at, profile.find(' ', at + 1) - at);
    return profile;
}

/// "playing 2x 120/1440" -> 120.
int framesPlayed(const std::string& state) {
    auto space = state.find(' ', state.find(' ') + 1);
    return std::stoi(state.substr(space + 1));
}

TEST(ViewerSession, KeysPauseSetTheSpeedAndLeaveAsTheBarSays) {
    TempDir dir;
    auto r = runScript(dir.path(), shortRun() + R"(print static MenuController.coin
press watchLast
frames 30
print replay
key space
frames 10
print replay
key 4
frames 10
print replay
key space
frames 10
print replay
key 2
frames 10
print replay
key pad:start
frames 10
print replay
key pad:b
frames 2
print replay
print scene
print static MenuController.coin
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = replayStates(r.out);
    ASSERT_EQ(s.size(), 7u) << r.out;
    struct Step {
        const char* name;
        const char* starts;
        int played;  // frames played since the state before
    };
    const Step steps[] = {
        {"thirty frames at 1x", "playing 1x", 0},
        {"Space pauses", "paused 1x", 0},
        {"4 sets the speed, still paused", "paused 4x", 0},
        {"Space plays on at 4x", "playing 4x", 40},
        {"2 is 2x", "playing 2x", 20},
        {"a gamepad's start pauses", "paused 2x", 0},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].name);
        EXPECT_EQ(s[i].rfind(steps[i].starts, 0), 0u) << s[i];
        if (i > 0 && steps[i].played > 0) EXPECT_EQ(framesPlayed(s[i]) - framesPlayed(s[i - 1]), steps[i].played) << s[i];
    }
    EXPECT_EQ(s[6], "<none>") << "a gamepad's B leaves";
    auto v = r.values();
    EXPECT_EQ(v["scene"], "Menu");
    // The player's own coins are back after the replay's.
    auto first = r.out.find("static MenuController.coin = ");
    auto last = r.out.rfind("static MenuController.coin = ");
    ASSERT_NE(first, last);
    EXPECT_EQ(r.out.substr(first, r.out.find('\n', first) - first), r.out.substr(last, r.out.find('\n', last) - last));
}

TEST(ViewerSession, BackInTheFrameOfASpeedChangeLeavesAndTheProfileIsThePlayers) {
    for (const char* back : {"escape", "pad:b"}) {
        SCOPED_TRACE(back);
        TempDir dir;
        auto r = runScript(dir.path(), shortRun() + "print profile\npress watchLast\nframes 20\nkey 4\nkey " +
                                           back + "\nframes 3\nprint replay\nprint scene\nprint profile\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto s = replayStates(r.out);
        ASSERT_EQ(s.size(), 1u) << r.out;
        EXPECT_EQ(s[0], "<none>");
        EXPECT_EQ(r.values()["scene"], "Menu");
        auto first = r.out.find("profile = "), last = r.out.rfind("profile = ");
        ASSERT_NE(first, last) << r.out;
        EXPECT_EQ(balances(r.out.substr(first, r.out.find('\n', first) - first)),
                  balances(r.out.substr(last, r.out.find('\n', last) - last)))
            << "leaving mid-speed-change must put the player's profile back";
    }
}

TEST(ViewerSession, LosingTheFocusPausesTheViewerAndTheReplayStillMatches) {
    TempDir dir;
    auto r = runScript(dir.path(), shortRun() + R"(press watchLast
frames 20
focus lost
frames 30
print replay
focus back
frames 30
print replay
key space
seconds 30
print replay
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = replayStates(r.out);
    ASSERT_EQ(s.size(), 3u) << r.out;
    EXPECT_EQ(s[0].rfind("paused", 0), 0u) << s[0];
    EXPECT_EQ(s[1].rfind("paused", 0), 0u) << "coming back does not play on by itself: " << s[1];
    EXPECT_EQ(framesPlayed(s[0]), framesPlayed(s[1]));
    EXPECT_EQ(s[2].rfind("over", 0), 0u) << s[2];
    EXPECT_EQ(s[2].find("diverged"), std::string::npos) << "the window's focus is not the replay's: " << s[2];
}

TEST(ViewerSession, ARunQuitMidwayPlaysToItsEndAndPlaysAgainFromThere) {
    TempDir dir;
    auto quit = runScript(dir.path(), kStartRun + "seconds 4\nquit\n");
    ASSERT_EQ(quit.exitCode, 0) << quit.err;
    auto r = runScript(dir.path(), std::string(kOpenMenu) + R"(frames 5
press PreplaysShow
frames 5
print text ReplayMenu.TreplayLast
press watchLast
frames 2
replay speed 4
seconds 10
print replay
key space
frames 1
print replay
seconds 10
print replay
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.values()["text ReplayMenu.TreplayLast"], "Last run: 4.0 s");
    auto s = replayStates(r.out);
    ASSERT_EQ(s.size(), 3u) << r.out;
    EXPECT_EQ(s[0].rfind("over 4x", 0), 0u) << s[0];
    EXPECT_EQ(s[0].find("diverged"), std::string::npos) << s[0];
    EXPECT_EQ(s[1], "playing 4x 4/" + s[0].substr(s[0].find('/') + 1)) << "Space at the end plays it again";
    EXPECT_EQ(s[2], s[0]) << "and the second showing comes to the same end";
}

TEST(ViewerSession, TheReplaysPanelSaysWhatIsKeptAndOffersNothingItCannotPlay) {
    struct Case {
        const char* name;
        void (*plant)(const std::string& file);  // what lies under the replays' names; null: nothing
        const char* says;
    };
    const Case cases[] = {
        {"nothing kept", nullptr, "none kept yet"},
        {"garbage", [](const std::string& f) { writeFile(f, "this is no replay"); }, "cannot be played"},
        {"an empty file", [](const std::string& f) { writeFile(f, ""); }, "cannot be played"},
        {"a folder", [](const std::string& f) { fs::create_directories(f); }, "cannot be played"},
        // Opening a pipe for reading waits for a writer that never comes.
        {"a pipe nobody writes to", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "cannot be played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.plant) {
            fs::create_directories(dir.file("replays"));
            c.plant(dir.file("replays/run-000001.pukareplay"));
            c.plant(dir.file("replays/best.pukareplay"));
        }
        ScriptRun how;
        how.timeoutSeconds = 60;
        auto r = runScript(dir.path(), std::string(kOpenMenu) + R"(frames 5
press PreplaysShow
frames 5
print text ReplayMenu.TreplayLast
print text ReplayMenu.TreplayBest
print interactable ReplayMenu.btnWatchLast
print interactable ReplayMenu.btnWatchBest
try press watchLast
try press watchBest
frames 5
print replay
print scene
)", how);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto v = r.values();
        EXPECT_EQ(v["text ReplayMenu.TreplayLast"], std::string("Last run: ") + c.says);
        EXPECT_EQ(v["text ReplayMenu.TreplayBest"], std::string("Best run: ") + c.says);
        EXPECT_EQ(v["interactable ReplayMenu.btnWatchLast"], "false");
        EXPECT_EQ(v["interactable ReplayMenu.btnWatchBest"], "false");
        EXPECT_EQ(v["replay"], "<none>");
        EXPECT_EQ(v["scene"], "Menu");
    }
}

TEST(ViewerSession, RunsPlayedByKeysAloneReplayToTheirDigest) {
    // Enter starts the run and 1 to 4 use the skills: what they did must be in the recording.
    TempDir dir;
    auto r = runScript(dir.path(), "prefs-set Mheart int 2\n" + std::string(kToStartPanel) + R"(key enter
seconds 1
key 2
seconds 1
key 4
seconds 1
key 3
seconds 1
key 1
seconds 40
print active GameManager.panelOver
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.values()["active GameManager.panelOver"], "true") << r.out;
    auto runs = keptRuns(dir.path());
    ASSERT_FALSE(runs.empty());
    RunResult replay = runPuka({"--replay", runs.back(), "--headless", "--stats"});
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    auto v = replay.values();
    EXPECT_EQ(v["stats.replay_digest"], v["stats.recorded_digest"]) << replay.out;
    EXPECT_NE(v["replay.items_used"], "0") << "the skill keys used items";
}

TEST(ViewerSession, AReplayAwayByItsRecordingStillPlaysInAWindow) {
    // A script can run frames while the game is away; the window must play those frames too,
    // not wait for a focus the replay never gets back.
    if (!canOpenWindows()) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    auto r = runScript(dir.path(), shortRun("seconds 1\nfocus lost\nframes 30\nfocus back\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto runs = keptRuns(dir.path());
    ASSERT_FALSE(runs.empty());
    RunResult replay = runPuka({"--replay", runs.back(), "--speed", "8", "--stats"}, true, 60);
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    auto v = replay.values();
    EXPECT_EQ(v["stats.replay_digest"], v["stats.recorded_digest"]) << replay.out;
}

}  // namespace
}  // namespace puka::test
