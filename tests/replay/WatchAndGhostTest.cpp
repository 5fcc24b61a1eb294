// Watching inside the game and the ghost, in the real scenes: the game-over watch button, the
// menu's Replays panel, the viewer's controls, and the ghost that runs the best run's path
// without touching the run.
#include <gtest/gtest.h>

#include "profile/Profile.h"
#include "replay/Ghost.h"
#include "replay/ReplayLibrary.h"
#include "replay/ReplayMenu.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "run/RunServices.h"
#include "support/GameProcess.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A harness with the replay library and player registered as the game registers them, and a
/// recorder filling the library.
struct ReplaySession {
    // Declared first because the library takes its path from it. Members are destroyed in reverse
    // order, so the directory also outlives everything that uses it.
    TempDir dir{"puka-watch"};
    Harness h;
    ReplayLibrary library{dir.path()};
    ReplayPlayer player;
    // Runs the recorder hands over go straight into the library. The save's result is dropped; the
    // tests find the run through `best()` or `lastPath()`.
    ReplayRecorder recorder{[this](Recording&& r) { (void)library.save(r); }};
    ReplaySession() {
        // The engine gets plain pointers here; the session keeps ownership of the library, the
        // player and the recorder.
        h.engine().services().provide<ReplayLibrary>(&library);
        h.engine().services().provide<ReplayPlayer>(&player);
        h.engine().addObserver(&recorder);
        h.prefs().setInt("Mtutorial", 1);  // the menu reloads the profile: normal runs, not the tutorial
        Profile::load(h.prefs());
    }
    ~ReplaySession() {
        // The player and the recorder are destroyed before the harness, so both are taken off the
        // engine while all three still exist.
        player.stop(h.engine());
        h.engine().removeObserver(&recorder);
    }
    /// A run from the start button until its game over, jumping every `jumpEvery` frames (0: never).
    void playRun(int hearts, int jumpEvery = 0) {
        // The hearts are static state, so each run sets its own number instead of inheriting what
        // the last one left.
        Profile::heart = hearts;
        ASSERT_TRUE(h.load("Gameplay"));
        h.seconds(2.1);
        ASSERT_TRUE(h.press("startGame"));
        // The cap is 60 * 90 = 5400, about 90 seconds of frames, so a run that never ends fails
        // the check below instead of hanging. Counting from 1 puts the first jump of `jumpEvery`
        // 40 at frame 40, not on the first pass.
        for (int f = 1; f < 60 * 90 && !h.active("GameManager.panelOver"); ++f) {
            if (jumpEvery && f % jumpEvery == 0) h.jump();
            h.step(1);
        }
        ASSERT_TRUE(h.active("GameManager.panelOver"));
    }
    /// The menu as a player finds it, the daily reward's pop-up closed.
    void openMenu() {
        ASSERT_TRUE(h.load("Menu"));
        h.seconds(3);
        (void)h.tap("DailyRewardsInterface.buttonCloseWindow");
        h.step(30);
    }
    /// One pass of the window's loop with this live input.
    void tick(InputFrame live = {}) {
        // A pending request is begun before the check below, so a watch asked for since the last
        // pass already plays in this one.
        player.beginRequested(h.engine());
        // Only one branch may run per pass: the player's tick drives the engine's frames itself,
        // and a plain frame on top would move the game once too often.
        if (player.active()) player.tick(h.engine(), live);
        else h.engine().frame(kFrame, live);
    }
};

TEST(WatchAndGhost, TheGameOverWatchButtonComesWithTheHomeButtonAndPlaysTheRunJustEnded) {
    ReplaySession s;
    s.playRun(1);
    EXPECT_FALSE(s.h.active("ReplayMenu.btnWatchOver")) << "watching before the claim would lose the reward";
    s.h.seconds(1);
    ASSERT_TRUE(s.h.press("claimReward"));
    s.h.step(2);
    ASSERT_TRUE(s.h.active("ReplayMenu.btnWatchOver"));
    ASSERT_TRUE(s.h.press("watchLast"));
    s.tick();
    ASSERT_TRUE(s.player.active());
    // Only one run has been kept, so the last run and the best run are the same recording.
    EXPECT_EQ(s.player.recording().outcome, s.library.best()->outcome);
    while (!s.player.done()) s.tick();
    EXPECT_TRUE(s.player.matched()) << s.player.divergence();
    s.tick(InputFrame{.pauseKey = true});  // Esc leaves
    EXPECT_FALSE(s.player.active());
    s.h.step(1);
    EXPECT_EQ(s.h.engine().sceneName(), "Menu");
}

TEST(WatchAndGhost, TheViewerPausesChangesSpeedAndLeaves) {
    ReplaySession s;
    s.playRun(1);
    ASSERT_TRUE(s.player.start(s.h.engine(), *readRecording(s.library.lastPath()), "Last run", true));
    struct Case {
        const char* name;
        InputFrame live;
        int framesPlayed;  // by this pass
    };
    // The cases share one player and depend on their order. The 2x speed chosen in the third case
    // survives the pause, so playing again gives 2 frames, and the unknown key '7' leaves it at 2.
    const Case cases[] = {
        {"a pass at 1x", {}, 1},
        {"'4' and a pass at 4x", {.keys = {"4"}}, 4},
        {"the 2x button", {.taps = {{776, 116}}}, 2},
        {"Space pauses", {.jumpKey = true}, 0},
        {"paused, a tap on the game's own button does nothing", {.taps = {{1220, 44}}}, 0},
        {"the pause button plays again", {.taps = {{650, 116}}}, 2},
        {"'7' is no speed", {.keys = {"7"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t before = s.player.outcome().digest, framesBefore = 0;
        (void)before;
        framesBefore = static_cast<std::uint32_t>(s.h.engine().time().frameCount);
        s.tick(c.live);
        // Input acts in the pass that brings it: Space already gives 0 frames, and the pause
        // button already gives 2 on the way back.
        EXPECT_EQ(static_cast<int>(s.h.engine().time().frameCount - framesBefore), c.framesPlayed);
    }
    // Only 1 + 4 + 2 + 0 + 0 + 2 + 2 = 11 frames have been played by now, so this leaves a replay
    // without waiting for its end.
    s.tick(InputFrame{.taps = {{960, 116}}});  // Leave
    EXPECT_FALSE(s.player.active());
    EXPECT_EQ(s.h.engine().sceneName(), "Menu");
}

TEST(WatchAndGhost, TheReplaysPanelOffersTheKeptRuns) {
    ReplaySession s;
    s.openMenu();
    ASSERT_TRUE(s.h.press("PreplaysShow"));
    EXPECT_EQ(s.h.text("ReplayMenu.TreplayLast"), "Last run: none kept yet");
    EXPECT_FALSE(s.h.interactable("ReplayMenu.btnWatchLast"));
    EXPECT_FALSE(s.h.interactable("ReplayMenu.btnWatchBest"));
    s.playRun(1);
    float time = s.library.best()->outcome.time;
    s.openMenu();
    ASSERT_TRUE(s.h.press("PreplaysShow"));
    char expected[64];
    // Formatted with one decimal as the panel shows it: a time of 12.34 would read "Best run: 12.3
    // s".
    std::snprintf(expected, sizeof expected, "Best run: %.1f s", static_cast<double>(time));
    EXPECT_EQ(s.h.text("ReplayMenu.TreplayBest"), expected);
    ASSERT_TRUE(s.h.interactable("ReplayMenu.btnWatchBest"));
    ASSERT_TRUE(s.h.press("watchBest"));
    s.tick();
    EXPECT_TRUE(s.player.active());
    EXPECT_EQ(s.h.engine().sceneName(), "Gameplay");
}

TEST(WatchAndGhost, AKeptFileThatCannotBePlayedIsToldAndTheMenuStays) {
    ReplaySession s;
    s.playRun(1);
    // The library still knows the path, but its content is no longer a recording, so the failure
    // comes when the watch is begun.
    writeFile(s.library.lastPath(), "broken");
    s.openMenu();
    s.player.requestWatch(s.library.lastPath(), "Last run");
    s.tick();
    EXPECT_FALSE(s.player.active());
    EXPECT_EQ(s.h.engine().sceneName(), "Menu");
    EXPECT_NE(s.h.engine().service<Banners>().current().find("cannot be played"), std::string::npos) << s.h.engine().service<Banners>().current();
}

TEST(WatchAndGhost, AWatchAskedForWhileTheGameClockStandsStillBeginsOnceItMovesAgain) {
    // Begun at once, the replay's first frames would pass without game time and part from
    // the recording.
    struct Case {
        const char* name;
        void (*still)(Engine&, bool);
    };
    const Case cases[] = {
        {"a rewarded video covers the game", [](Engine& e, bool on) { e.holdGameClock(on); }},
        {"the game is away while frames run on", [](Engine& e, bool on) { e.setSuspended(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaySession s;
        s.playRun(1);
        s.openMenu();
        c.still(s.h.engine(), true);
        s.player.requestWatch(s.library.lastPath(), "Last run");
        s.tick();
        // A second pass shows that the request stays pending, neither begun nor dropped.
        s.tick();
        EXPECT_FALSE(s.player.active());
        EXPECT_EQ(s.h.engine().sceneName(), "Menu");
        c.still(s.h.engine(), false);
        // No new request is made: the one from before the clock stood still is what begins here.
        s.tick();
        ASSERT_TRUE(s.player.active());
        while (!s.player.done()) s.tick();
        EXPECT_TRUE(s.player.matched()) << s.player.divergence();
    }
}

TEST(WatchAndGhost, TheGhostRunsTheBestPathAndSaysWhereThePlayerIs) {
    ReplaySession s;
    s.playRun(1);  // never jumps: the best run's cat stays on the ground
    ASSERT_NE(s.library.best(), nullptr);
    Profile::heart = 3;
    ASSERT_TRUE(s.h.load("Gameplay"));
    auto* ghost = s.h.find<Ghost>();
    ASSERT_NE(ghost, nullptr);
    s.h.seconds(2.1);
    EXPECT_FALSE(ghost->look->enabled) << "no ghost before the start";
    ASSERT_TRUE(s.h.press("startGame"));
    s.h.seconds(1);
    EXPECT_TRUE(ghost->look->enabled);
    EXPECT_NE(s.h.text("Ghost.Tghost").find("to beat your best"), std::string::npos) << s.h.text("Ghost.Tghost");
    s.h.jump();
    // Twelve frames are 0.2 seconds, enough for the jump to show as a height difference.
    s.h.step(12);
    // In the air while the ghost runs on the ground below.
    EXPECT_GT(s.h.object("Player")->position().y, ghost->gameObject().position().y + 0.5f);
    Vec2 at;
    EXPECT_FALSE(ghost->placeAt(s.library.best()->outcome.time + 1, at)) << "past the end of the best run";
}

TEST(WatchAndGhost, TheGhostCanBeSwitchedOffAndIsNotShownInAReplay) {
    ReplaySession s;
    s.playRun(1);
    s.openMenu();
    ASSERT_TRUE(s.h.press("PsettingShow"));
    s.h.step(20);
    ASSERT_TRUE(s.h.press("open"));
    s.h.step(20);
    EXPECT_EQ(s.h.text("ComfortPage.ghostLabel"), "Ghost of your best run: On");
    ASSERT_TRUE(s.h.press("toggleGhost"));
    s.h.step(1);
    EXPECT_EQ(s.h.text("ComfortPage.ghostLabel"), "Ghost of your best run: Off");
    s.h.step(1);
    // The fallback is 1, so a 0 can only come from a stored value; a setting that was never
    // written would fail here.
    EXPECT_EQ(s.h.prefs().getInt("Ghost", 1), 0);
    // Each pass leaves one reason to hide the ghost: first the stored 0 from the toggle, then the
    // replay flag alone, with the setting back at 1.
    for (bool replaying : {false, true}) {
        SCOPED_TRACE(replaying ? "in a replay" : "switched off");
        if (replaying) s.h.prefs().setInt("Ghost", 1);
        run::setReplaying(replaying);
        Profile::heart = 3;
        ASSERT_TRUE(s.h.load("Gameplay"));
        s.h.seconds(2.1);
        ASSERT_TRUE(s.h.press("startGame"));
        s.h.seconds(1);
        EXPECT_FALSE(s.h.find<Ghost>()->look->enabled);
        EXPECT_EQ(s.h.text("Ghost.Tghost"), "");
        run::setReplaying(false);
    }
}

TEST(WatchAndGhost, ARunWithTheGhostPlaysAgainTheSameWithoutIt) {
    // The ghost touches nothing: its run replayed where no best exists comes to the same digest.
    ReplaySession s;
    s.playRun(1);
    // The first run gives this one a ghost to run beside; the second heart and a jump every 40
    // frames make its path differ from the ghost's.
    s.playRun(2, 40);
    Recording withGhost = *readRecording(s.library.lastPath());
    // This harness is given no replay library, so no best run is there for a ghost. It also has
    // its own seed, so a match has to come from the recording.
    Harness fresh(HarnessOptions{.seed = 77});
    ReplayPlayer player;
    ASSERT_TRUE(player.start(fresh.engine(), withGhost, "x", false));
    // The body is empty because `step` does the work and returns false once the replay has ended.
    while (player.step(fresh.engine())) {
    }
    EXPECT_TRUE(player.matched()) << player.divergence();
}

}  // namespace
}  // namespace puka::test
