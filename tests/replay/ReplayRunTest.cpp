// A run of the real "Gameplay" scene recorded as it is played, then played again on a fresh
// engine: the replay must come to the same outcome, whatever the player did in the run; a
// replay watched inside a session leaves that session as it was.
#include <functional>

#include <gtest/gtest.h>

#include "profile/Profile.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "run/GameManager.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

constexpr int kMaxRunFrames = 60 * 90;
constexpr float kFrame = 1.0f / 60.0f;

/// What the player does in frame `f` of the run (counted from the start button).
using Player = std::function<void(Harness&, int f)>;

/// Plays one run of the real scene with a recorder watching; returns its recording. The run is
/// started by its button, or by `startKey` when one is named.
Recording recordRun(const Player& play, int hearts = 2, int checkEvery = 60, const std::string& startKey = "") {
    Harness h;
    Profile::load(h.prefs());
    Profile::TutorialActive = 1;
    Profile::heart = hearts;
    std::optional<Recording> out;
    ReplayRecorder recorder([&](Recording&& r) { out = std::move(r); }, static_cast<std::uint32_t>(checkEvery));
    h.engine().addObserver(&recorder);
    EXPECT_TRUE(h.load("Gameplay"));
    h.seconds(2.1);
    if (startKey.empty()) EXPECT_TRUE(h.press("startGame"));
    else h.key(startKey);
    for (int f = 0; f < kMaxRunFrames && !out; ++f) {
        play(h, f);
        h.step(1);
    }
    h.engine().removeObserver(&recorder);
    EXPECT_TRUE(out.has_value()) << "the run did not end";
    return out.value_or(Recording{});
}

/// Plays a recording on a fresh engine to its end.
struct Replayed {
    RunOutcome outcome;
    bool matched = false;
    std::string divergence;
};
Replayed replay(const Recording& r) {
    // Another session: other random draws behind it, its clock elsewhere, another scene open.
    Harness h(HarnessOptions{.seed = 4242});
    EXPECT_TRUE(h.load("Menu"));
    h.step(37);
    ReplayPlayer player;
    auto s = player.start(h.engine(), r, "test", false);
    EXPECT_TRUE(s) << s.error();
    while (player.step(h.engine())) {
    }
    Replayed out{player.outcome(), player.matched(), player.divergence()};
    player.stop(h.engine());
    return out;
}

void jumpEvery(Harness& h, int f, int every) {
    if (f % every == every - 1) h.jump();
}

TEST(ReplayRun, ARecordedRunPlaysAgainToTheSameOutcome) {
    struct Case {
        const char* name;
        Player play;
    };
    const Case cases[] = {
        {"never jumps", [](Harness&, int) {}},
        {"jumps and uses skills", [](Harness& h, int f) {
             jumpEvery(h, f, 37);
             if (f == 200) h.press("btnShield");
             if (f == 420) h.press("btnGuns");
             if (f == 600) h.press("btnMagnet");
         }},
        {"pauses and resumes by the buttons", [](Harness& h, int f) {
             jumpEvery(h, f, 50);
             if (f == 100) h.press("pauseGame");
             if (f == 160) h.press("resumeGame");
         }},
        {"pauses and resumes by Esc", [](Harness& h, int f) {
             if (f == 90 || f == 130) h.engine().frame(kFrame, InputFrame{.pauseKey = true});
         }},
        {"goes to the background and comes back", [](Harness& h, int f) {
             jumpEvery(h, f, 41);
             if (f == 150) {
                 h.engine().setSuspended(true);
                 h.clock.advance(3600);
                 h.engine().setSuspended(false);
             }
         }},
        {"loses focus while frames run on, then comes back", [](Harness& h, int f) {
             jumpEvery(h, f, 43);
             if (f == 120) h.engine().setSuspended(true);
             if (f == 200) h.engine().setSuspended(false);
         }},
        {"taps where no button is and mashes Space", [](Harness& h, int f) {
             if (f % 7 == 0) h.engine().tap({640, 500});
             if (f % 3 == 0) h.jump();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording r = recordRun(c.play);
        ASSERT_TRUE(r.outcome.gameOver);
        EXPECT_GT(r.outcome.time, 0.0f);
        EXPECT_EQ(r.outcome.heartsLost, 2);
        Replayed p = replay(r);
        EXPECT_TRUE(p.matched) << p.divergence;
        EXPECT_EQ(p.outcome, r.outcome);
    }
}

TEST(ReplayRun, ARunPlayedByTheKeyboardAlonePlaysAgain) {
    // Enter starts the run and 1 to 4 are the skills: keys the frame turns into actions that
    // are neither a jump, a pause nor a tap.
    Recording r = recordRun(
        [](Harness& h, int f) {
            jumpEvery(h, f, 47);
            if (f == 150) h.key("1");
            if (f == 300) h.key("2");
            if (f == 450) h.key("3");
            if (f == 600) h.key("4");
        },
        2, 60, "Return");
    ASSERT_TRUE(r.outcome.gameOver);
    EXPECT_GE(r.outcome.itemsUsed, 4);
    Replayed p = replay(r);
    EXPECT_TRUE(p.matched) << p.divergence;
    EXPECT_EQ(p.outcome, r.outcome);
}

TEST(ReplayRun, ARunAfterARetryPlaysAgainOnAFreshEngine) {
    // The second run starts in a world that has seen a whole run: nothing of it may leak in.
    Harness h;
    Profile::load(h.prefs());
    Profile::TutorialActive = 1;
    Profile::heart = 2;
    std::vector<Recording> kept;
    ReplayRecorder recorder([&](Recording&& r) { kept.push_back(std::move(r)); });
    h.engine().addObserver(&recorder);
    ASSERT_TRUE(h.load("Gameplay"));
    h.seconds(2.1);
    ASSERT_TRUE(h.press("startGame"));
    for (int f = 0; f < 400; ++f) jumpEvery(h, f, 53), h.step(1);
    ASSERT_TRUE(h.press("pauseGame"));
    ASSERT_TRUE(h.press("retryGame"));
    h.seconds(2.2);
    ASSERT_TRUE(h.press("startGame"));
    for (int f = 0; f < kMaxRunFrames && kept.size() < 2; ++f) jumpEvery(h, f, 47), h.step(1);
    h.engine().removeObserver(&recorder);
    ASSERT_EQ(kept.size(), 2u);
    for (auto& r : kept) {
        Replayed p = replay(r);
        EXPECT_TRUE(p.matched) << p.divergence;
    }
}

TEST(ReplayRun, ARunAfterTheTutorialPlaysAgainOnAFreshEngine) {
    // The tutorial's course leaves the physics world with a history a fresh engine lacks.
    Harness h;
    Profile::load(h.prefs());
    std::vector<Recording> kept;
    ReplayRecorder recorder([&](Recording&& r) { kept.push_back(std::move(r)); });
    h.engine().addObserver(&recorder);
    ASSERT_TRUE(h.load("Gameplay"));
    h.seconds(2.1);
    ASSERT_TRUE(h.press("startGame"));
    for (int f = 0; f < 900; ++f) {
        if (f % 60 == 30) (void)h.press("Jump");
        h.step(1);
    }
    Profile::TutorialActive = 1;
    Profile::heart = 2;
    ASSERT_TRUE(h.load("Gameplay"));
    h.seconds(2.1);
    ASSERT_TRUE(h.press("startGame"));
    for (int f = 0; f < kMaxRunFrames && kept.size() < 2; ++f) jumpEvery(h, f, 47), h.step(1);
    h.engine().removeObserver(&recorder);
    ASSERT_EQ(kept.size(), 2u);
    Replayed p = replay(kept[1]);
    EXPECT_TRUE(p.matched) << p.divergence;
}

TEST(ReplayRun, AChangedInputIsCaughtAtTheFramesWhereTheRunsPart) {
    Recording r = recordRun([](Harness& h, int f) { jumpEvery(h, f, 90); }, 2, 1);
    ASSERT_GT(r.inputs.size(), 4u);
    // The second jump never happened: the cat is somewhere else from that frame on.
    auto jump = std::find_if(r.inputs.begin() + 2, r.inputs.end(), [](auto& in) { return in.jumpKey; });
    ASSERT_NE(jump, r.inputs.end());
    std::uint32_t frame = jump->frame;
    r.inputs.erase(jump);
    Replayed p = replay(r);
    EXPECT_FALSE(p.matched);
    EXPECT_EQ(p.divergence, "the replay left the recording at frame " + std::to_string(frame)) << p.divergence;
}

TEST(ReplayRun, WatchingInASessionLeavesItAsItWas) {
    Recording r = recordRun([](Harness& h, int f) { jumpEvery(h, f, 45); });
    Harness h;
    h.prefs().setInt("Mcoin", 4321);
    h.prefs().setFloat("Mtimes", 99.5f);
    (void)h.prefs().commit();
    Profile::load(h.prefs());
    ASSERT_TRUE(h.load("Menu"));
    h.step(10);
    auto before = h.prefs().all();
    double clock = h.engine().time().time;
    auto statics = captureStatics();
    ReplayPlayer player;
    ASSERT_TRUE(player.start(h.engine(), r, "Last run", true));
    while (player.step(h.engine())) {
    }
    EXPECT_TRUE(player.matched()) << player.divergence();
    player.stop(h.engine());
    EXPECT_EQ(h.engine().sceneName(), "Menu");
    auto after = h.prefs().all();
    // Leaving the menu saves its refill timers, as every trip from the menu does.
    for (const char* key : {"nextEnergyTime", "nextHeartTime"}) before.erase(key), after.erase(key);
    EXPECT_EQ(after, before) << "the replay wrote into the player's store";
    EXPECT_EQ(captureStatics(), statics);
    EXPECT_EQ(Profile::coin, 4321);
    EXPECT_GE(h.engine().time().time, clock) << "the game clock went back";
    h.step(5);
    EXPECT_EQ(h.engine().sceneName(), "Menu");
}

TEST(ReplayRun, ARecordingThisBuildCannotSetUpIsRefusedAndChangesNothing) {
    Recording r = recordRun([](Harness&, int) {});
    r.statics.push_back({"MenuController.noSuchField", 0, 1});
    Harness h;
    Profile::coin = 77;
    ASSERT_TRUE(h.load("Menu"));
    ReplayPlayer player;
    auto s = player.start(h.engine(), r, "x", true);
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("MenuController.noSuchField"), std::string::npos) << s.error();
    EXPECT_FALSE(player.active());
    EXPECT_EQ(Profile::coin, 77);
    EXPECT_EQ(h.engine().sceneName(), "Menu");
}

TEST(ReplayRun, ARunLeftForTheMenuIsKeptAsLeftAndARunNeverStartedIsNot) {
    Harness h;
    Profile::load(h.prefs());
    Profile::TutorialActive = 1;
    std::vector<Recording> kept;
    ReplayRecorder recorder([&](Recording&& r) { kept.push_back(std::move(r)); });
    h.engine().addObserver(&recorder);
    ASSERT_TRUE(h.load("Gameplay"));
    h.seconds(2.1);
    ASSERT_TRUE(h.load("Gameplay"));  // left before the start button: nothing to watch
    h.seconds(2.1);
    ASSERT_TRUE(h.press("startGame"));
    h.seconds(3);
    ASSERT_TRUE(h.press("pauseGame"));
    ASSERT_TRUE(h.press("backToHome"));
    h.seconds(6);
    h.engine().removeObserver(&recorder);
    EXPECT_EQ(h.engine().sceneName(), "Menu");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(kept[0].outcome.gameOver);
    EXPECT_GE(kept[0].outcome.time, 3.0f);  // the clock runs on behind the loading panel
    Replayed p = replay(kept[0]);
    EXPECT_TRUE(p.matched) << p.divergence;
}

/// A run left for the menu with `seconds` of it played: its recording ends in the frame the
/// scene changed.
Recording recordRunLeftForTheMenu(double seconds) {
    Harness h;
    Profile::load(h.prefs());
    Profile::TutorialActive = 1;
    std::optional<Recording> out;
    ReplayRecorder recorder([&](Recording&& r) { out = std::move(r); });
    h.engine().addObserver(&recorder);
    EXPECT_TRUE(h.load("Gameplay"));
    h.seconds(2.1);
    EXPECT_TRUE(h.press("startGame"));
    h.seconds(seconds);
    EXPECT_TRUE(h.press("pauseGame"));
    EXPECT_TRUE(h.press("backToHome"));
    h.seconds(6);
    h.engine().removeObserver(&recorder);
    EXPECT_TRUE(out.has_value()) << "the run was not kept";
    return out.value_or(Recording{});
}

TEST(ReplayRun, AReplayWhoseRunLeavesItsSceneEarlyEndsThereAndPlaysNothingIntoTheNextScene) {
    // A replay that has parted from its recording can leave the run's scene while recorded
    // frames remain (here a file that claims more frames than its run had). Playing on fed the
    // rest of the input to the menu, and the track read the freed run scene each frame.
    Recording r = recordRunLeftForTheMenu(3);
    std::uint32_t lasted = r.frames;
    r.frames += 600;
    Harness h(HarnessOptions{.seed = 4242});
    ASSERT_TRUE(h.load("Menu"));
    ReplayPlayer player;
    ASSERT_TRUE(player.start(h.engine(), r, "test", false));
    std::uint32_t played = 0;
    while (player.step(h.engine())) ++played;
    EXPECT_EQ(played, lasted) << "frames were played after the run's scene had gone";
    EXPECT_TRUE(player.done());
    EXPECT_FALSE(player.matched());
    EXPECT_EQ(player.divergence(), "the replay left its scene at frame " + std::to_string(lasted - 1) +
                                       ", before the recorded end at frame " + std::to_string(r.frames - 1));
    EXPECT_FALSE(player.outcome().gameOver);
    EXPECT_EQ(h.engine().sceneName(), "Menu");
    player.stop(h.engine());
}

TEST(ReplayRun, ATrackFollowingARunGoesOnSafelyOnceTheRunSceneHasGone) {
    Harness h;
    Profile::load(h.prefs());
    Profile::TutorialActive = 1;
    ASSERT_TRUE(h.load("Gameplay"));
    h.seconds(2.1);
    ASSERT_TRUE(h.press("startGame"));
    RunTrack track;
    track.begin(1);
    for (int f = 0; f < 120; ++f) {
        h.step(1);
        track.frameEnded(h.engine());
    }
    ASSERT_TRUE(track.started());
    float ran = track.outcome().time;
    EXPECT_GT(ran, 1.5f);
    // The run's objects are freed; the next scene's frames must not reach them.
    ASSERT_TRUE(h.load("Menu"));
    for (int f = 0; f < 30; ++f) {
        h.step(1);
        track.frameEnded(h.engine());
    }
    EXPECT_EQ(track.frames(), 150u);
    EXPECT_EQ(track.checks().size(), 150u);
    EXPECT_EQ(track.outcome().time, ran) << "the run clock moved on without its run";
    EXPECT_FALSE(track.over());
}

}  // namespace
}  // namespace puka::test
