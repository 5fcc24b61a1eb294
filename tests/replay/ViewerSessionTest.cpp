// The replay viewer played as a player plays it, through the real binary: its keys (Space,
// 1/2/4, Esc and a gamepad's start and B), a speed change and Back in the same frame, watching a
// run that was quit in the middle and again from its end, an empty list and replay files in the
// data folder that cannot be played, and a replay away by its own recording in a window.
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "ReplayProcess.h"
#include "support/GameProcess.h"
#include "support/Screenshot.h"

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

/// Prints how the viewer goes: its state, its speed and the frames it has played.
constexpr const char* kShow = "print replay\nprint replay speed\nprint replay frame\n";

struct Shown {
    std::string state, speed{};
    int played = -1, frames = -1;
};

/// Every kShow of a script's output, in order.
std::vector<Shown> shown(const std::string& out) {
    std::vector<Shown> all;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("replay = ", 0) == 0) all.push_back({line.substr(9)});
        if (all.empty()) continue;
        if (line.rfind("replay speed = ", 0) == 0) all.back().speed = line.substr(15);
        if (line.rfind("replay frame = ", 0) == 0 && line.find('/') != std::string::npos) {
            std::string f = line.substr(15);
            all.back().played = std::stoi(f);
            all.back().frames = std::stoi(f.substr(f.find('/') + 1));
        }
    }
    return all;
}

/// A `print profile` line without `tempHeart`, which the menu's refresh sets from the hearts.
std::string balances(std::string profile) {
    auto at = profile.find(" tempHeart=");
    if (at != std::string::npos) profile.erase(at, profile.find(' ', at + 1) - at);
    return profile;
}

/// The first and the last `print profile` of an output.
std::pair<std::string, std::string> firstAndLastProfile(const std::string& out) {
    auto first = out.find("profile = "), last = out.rfind("profile = ");
    if (first == std::string::npos) return {};
    return {balances(out.substr(first, out.find('\n', first) - first)), balances(out.substr(last, out.find('\n', last) - last))};
}

TEST(ViewerSession, KeysPauseSetTheSpeedAndLeaveAsTheBarSays) {
    TempDir dir;
    std::string show = kShow;
    auto r = runScript(dir.path(), shortRun() + "print profile\npress watchLast\nframes 30\n" + show +
                                       "key space\nframes 10\n" + show + "key 4\nframes 10\n" + show +
                                       "key space\nframes 10\n" + show + "key 2\nframes 10\n" + show +
                                       "key pad:start\nframes 10\n" + show + "key pad:b\nframes 2\n" + show +
                                       "print scene\nprint profile\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = shown(r.out);
    struct Step {
        const char* name;
        const char* state;
        const char* speed;
        int played;  // frames played since the step before
    };
    const Step steps[] = {
        {"thirty frames at 1x", "playing", "1x", 30},
        {"Space pauses at once", "paused", "1x", 0},
        {"4 sets the speed, still paused", "paused", "4x", 0},
        {"Space plays on at 4x", "playing", "4x", 40},
        {"2 is 2x", "playing", "2x", 20},
        {"a gamepad's start pauses", "paused", "2x", 0},
        {"a gamepad's B leaves", "none", "none", 0},
    };
    ASSERT_EQ(s.size(), std::size(steps)) << r.out;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].name);
        EXPECT_EQ(s[i].state, steps[i].state);
        EXPECT_EQ(s[i].speed, steps[i].speed);
        if (s[i].played >= 0) {
            EXPECT_EQ(s[i].played - (i ? s[i - 1].played : 0), steps[i].played);
        }
    }
    EXPECT_EQ(r.values()["scene"], "Menu");
    auto [before, after] = firstAndLastProfile(r.out);
    EXPECT_EQ(before, after) << "the player's own profile is back after the replay's";
}

TEST(ViewerSession, AWatchedGameOverEndsOnTheViewersOwnCardNeverOnAClaim) {
    TempDir dir;
    const std::string shot = dir.file("end.png");
    auto r = runScript(dir.path(), shortRun() + "print profile\npress watchLast\nframes 1500\n" + kShow +
                                       "print replay end\nscreenshot " + shot + "\n"
                                       // The run's own claims are under the card: a click there claims nothing.
                                       "try press claimReward\ntry press claimRewardX2\nframes 5\nprint replay\n"
                                       // The card's Again plays it again; at its end, the card's Leave leaves.
                                       "tap 500 600\nframes 2\n" + kShow + "frames 1500\ntap 780 600\nframes 2\n" + kShow +
                                       "print scene\nprint profile\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = shown(r.out);
    ASSERT_EQ(s.size(), 4u) << r.out;
    EXPECT_EQ(s[0].state, "over, as recorded");
    EXPECT_EQ(s[1].state, "over, as recorded") << "the clicks on the claims did nothing";
    EXPECT_EQ(s[2].state, "playing") << "Again";
    EXPECT_EQ(s[2].played, 2);
    EXPECT_EQ(s[3].state, "none") << "Leave";
    EXPECT_EQ(r.values()["scene"], "Menu");
    const std::string end = r.values()["replay end"];
    EXPECT_EQ(end.rfind("GAME OVER | Your time  ", 0), 0u) << end;
    EXPECT_NE(end.find("| Hearts lost  1 |"), std::string::npos) << end;
    auto [before, after] = firstAndLastProfile(r.out);
    EXPECT_EQ(before, after) << "no claim reached the player's profile";

    Screenshot picture(shot);
    ASSERT_TRUE(picture.ok());
    // The card's title shows whole under the bar (which ends at y 144), and none of the green
    // or blue of the run's claim buttons shows through.
    auto white = [](Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; };
    Area title = picture.bounds({330, 150, 620, 80}, white);
    EXPECT_GT(title.w, 200) << "no end title under the bar";
    auto claimColour = [](Rgb c) { return (c.g > 150 && c.r < 140 && c.b < 140) || (c.b > 180 && c.r < 120); };
    EXPECT_EQ(picture.bounds({300, 480, 680, 140}, claimColour).w, 0) << "a claim button shows";
}

TEST(ViewerSession, TheTimelineSeeksByKeyPadAndClickAndStepsFrameByFrameWhilePaused) {
    // A run with a skill used and its three hearts lost: both are marked on the timeline.
    TempDir dir;
    std::string seek = std::string(kShow) + "print replay markers\n";
    auto r = runScript(dir.path(), "prefs-set Mmagnet int 3\nprefs-set Mheart int 3\n" + kStartRun +
                                       "seconds 3\nkey 3\nseconds 40\npress claimReward\nframes 5\n"
                                       "press watchLast\nframes 350\nkey space\nframes 1\n" + seek +
                                       "key left\nframes 1\n" + kShow + "key right\nkey right\nframes 1\n" + kShow +
                                       "key pad:leftshoulder\nframes 1\n" + kShow + "key pad:rightshoulder\nframes 1\n" + kShow +
                                       "key .\nframes 1\n" + kShow + "key ,\nkey ,\nframes 1\n" + kShow +
                                       // A click halfway along the timeline, under the bar.
                                       "tap 640 157\nframes 1\n" + kShow +
                                       // Played on from there, the run still comes to its recorded end.
                                       "key space\nframes 1500\n" + kShow + "key .\nframes 1\n" + kShow);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = shown(r.out);
    ASSERT_EQ(s.size(), 10u) << r.out;
    const int frames = s[0].frames, at = s[0].played;
    ASSERT_EQ(at, 350);
    ASSERT_GT(frames, at + 301) << "a run long enough to seek five seconds either way";
    struct Step {
        const char* name;
        int played;
        const char* state;
    };
    const Step steps[] = {
        {"paused where it was", at, "paused"},
        {"Left: five seconds back", at - 300, "paused"},
        {"Right twice: five seconds on from where it was", at + 300, "paused"},
        {"a left shoulder", at, "paused"},
        {"a right shoulder", at + 300, "paused"},
        {". one frame on", at + 301, "paused"},
        {", twice: two frames back", at + 299, "paused"},
        {"a click halfway", (frames + 1) / 2, "paused"},
        {"played on to its end", frames, "over, as recorded"},
        {". at the end stays there", frames, "over, as recorded"},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].name);
        EXPECT_EQ(s[i].played, std::min(steps[i].played, frames));
        EXPECT_EQ(s[i].state, steps[i].state);
    }
    const std::string markers = r.values()["replay markers"];
    EXPECT_NE(markers.find("skill@"), std::string::npos) << markers;
    EXPECT_NE(markers.find("hit@"), std::string::npos) << markers;
}

TEST(ViewerSession, SeeksBackFromTheMomentsKeptWhilePlayingAndPlaysOnAsRecorded) {
    // Watched to its end at 4x, the viewer has kept moments on the way; a seek back by a key,
    // a step back and a click on the timeline each go from one, and the run then plays on to
    // its recorded end, every state check agreeing.
    TempDir dir;
    const std::string show = std::string(kShow) + "print replay moments\n";
    auto r = runScript(dir.path(), "prefs-set Mmagnet int 3\nprefs-set Mheart int 15\n" + kStartRun +
                                       "seconds 3\nkey 3\nseconds 90\npress claimReward\nframes 5\n"
                                       "press watchLast\nkey 4\nframes 1600\n" + show +
                                       "key left\nkey space\nframes 1\n" + show + "key ,\nframes 1\n" + show +
                                       // A click at seven tenths of the timeline, under the bar.
                                       "tap 800 157\nframes 1\n" + show + "key space\nframes 1600\n" + show);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = shown(r.out);
    ASSERT_EQ(s.size(), 5u) << r.out;
    const int frames = s[0].frames;
    ASSERT_GT(frames, 4 * 600) << "a run long enough for moments to be kept";
    EXPECT_EQ(s[0].played, frames);
    EXPECT_EQ(s[0].state, "over, as recorded");
    EXPECT_EQ(s[1].played, frames - 300);
    EXPECT_EQ(s[1].state, "paused");
    EXPECT_EQ(s[2].played, frames - 301);
    EXPECT_EQ(s[3].played, static_cast<int>(std::lround(0.7 * frames)));
    EXPECT_EQ(s[4].played, frames);
    EXPECT_EQ(s[4].state, "over, as recorded");
    std::vector<std::string> moments;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("replay moments = ", 0) == 0) moments.push_back(line.substr(17));
    ASSERT_EQ(moments.size(), 5u);
    EXPECT_NE(moments[0].find(" kept, 0 seeks"), std::string::npos) << moments[0];
    EXPECT_GE(std::stoi(moments[0]), 3) << moments[0];
    EXPECT_NE(moments[3].find(", 3 seeks from them"), std::string::npos) << moments[3];
}

TEST(ViewerSession, ASeekBackBeforeEveryKeptMomentPlaysAgainWithoutCallingItAParting) {
    // Nothing is kept yet 200 frames in, so a seek back plays the run again from its start. The
    // viewer's own way there (an empty scene between showings) is no parting of the run: the log
    // stays clean (check) and the run plays on to its recorded end.
    TempDir dir;
    auto r = runScript(dir.path(), shortRun() + "press watchLast\nframes 200\n" + kShow +
                                       "print replay moments\nkey left\nframes 1\ncheck\n" + kShow +
                                       "frames 1500\ncheck\n" + kShow);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    auto s = shown(r.out);
    ASSERT_EQ(s.size(), 3u) << r.out;
    EXPECT_EQ(s[0].played, 200);
    EXPECT_EQ(r.values()["replay moments"], "0 kept, 0 seeks from them");
    EXPECT_LT(s[1].played, 200) << "the seek went back";
    EXPECT_EQ(s[2].state, "over, as recorded");
    EXPECT_EQ(s[2].played, s[2].frames);
}

TEST(ViewerSession, BackInTheFrameOfASpeedChangeLeavesAndTheProfileIsThePlayers) {
    for (const char* back : {"escape", "pad:b"}) {
        SCOPED_TRACE(back);
        TempDir dir;
        auto r = runScript(dir.path(), shortRun() + "print profile\npress watchLast\nframes 20\nkey 4\nkey " + back +
                                           "\nframes 3\nprint replay\nprint scene\nprint profile\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.values()["replay"], "none");
        EXPECT_EQ(r.values()["scene"], "Menu");
        auto [before, after] = firstAndLastProfile(r.out);
        ASSERT_FALSE(before.empty()) << r.out;
        EXPECT_EQ(before, after) << "leaving mid-speed-change must put the player's profile back";
    }
}

TEST(ViewerSession, ARunQuitMidwayPlaysToItsEndAndPlaysAgainFromThere) {
    TempDir dir;
    auto quit = runScript(dir.path(), kStartRun + "seconds 4\nquit\n");
    ASSERT_EQ(quit.exitCode, 0) << quit.err;
    std::string show = kShow;
    auto r = runScript(dir.path(), std::string(kOpenMenu) + "frames 5\npress PreplaysShow\nframes 5\n"
                                   "print text ReplayMenu.TreplayLast\npress watchLast\nframes 2\nreplay speed 4\n"
                                   "seconds 10\n" + show + "key space\nframes 1\n" + show + "seconds 10\n" + show);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.values()["text ReplayMenu.TreplayLast"], "Last run: 4.0 s");
    auto s = shown(r.out);
    ASSERT_EQ(s.size(), 3u) << r.out;
    // A run that was left has no recorded game over to come to: its last frame is its end.
    EXPECT_EQ(s[0].state, "over, as recorded");
    EXPECT_EQ(s[0].played, s[0].frames);
    EXPECT_EQ(s[1].state, "playing") << "Space at the end plays it again";
    EXPECT_EQ(s[1].played, 4) << "from its first frame, at the speed chosen";
    EXPECT_EQ(s[2].state, "over, as recorded") << "and the second showing comes to the same end";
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
        EXPECT_EQ(v["replay"], "none");
        EXPECT_EQ(v["scene"], "Menu");
    }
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
