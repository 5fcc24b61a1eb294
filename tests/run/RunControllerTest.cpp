// The run controller: opening, clock, game over and best time, pause, retry, ways home, sound.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "run/PlayerControl.h"
#include "services/soundManager.h"

namespace puka::test {
namespace {

// The time is cut into whole hours, minutes and seconds without padding: 3725.4 s is 3600 + 120 +
// 5, so it reads "1 : 2 : 5".
TEST(ClockText, FormatsHoursMinutesAndWholeSeconds) {
    struct Case {
        float elapsed;
        const char* text;
    };
    // The rows just below a full minute or hour pin truncation. Rounding would turn 59.6 into 60
    // and 7199.9 into 7200, a carry the text must not show early.
    const Case cases[] = {{3725.4f, "1 : 2 : 5"},   {0.0f, "0 : 0 : 0"},   {59.4f, "0 : 0 : 59"},
                          {59.6f, "0 : 0 : 59"},   {119.99f, "0 : 1 : 59"}, {61.0f, "0 : 1 : 1"},
                          {7199.0f, "1 : 59 : 59"}, {7199.9f, "1 : 59 : 59"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_EQ(GameManager::clockText(c.elapsed), c.text);
    }
}

TEST_F(RunTest, OpeningLocksTheCatAndHidesTheLoadingPanelAfterTwoSeconds) {
    load();
    h.step(1);
    EXPECT_TRUE(h.active("GameManager.Ploading"));
    EXPECT_FALSE(h.active("GameManager.Ploader"));
    auto cues = h.cues();
    // This has to be an ASSERT, because the lines below index up to cues[2] and reading past the
    // end of a shorter vector is undefined.
    ASSERT_GE(cues.size(), 3u);
    EXPECT_EQ(cues[0], "AudioLoading");
    EXPECT_EQ(cues[1], "MusicGameplay");
    EXPECT_EQ(cues[2], "backSoundeffect");
    // The fixture places the cat slightly above the ground, so an unlocked cat would change its y
    // as well as its x. Comparing the whole position catches both.
    Vec3 before = h.object("Player")->position();
    h.seconds(1.9);
    EXPECT_TRUE(h.active("GameManager.Ploading"));
    EXPECT_EQ(h.object("Player")->position(), before);  // locked: neither runs nor falls
    h.seconds(0.2);
    EXPECT_FALSE(h.active("GameManager.Ploading"));
}

TEST_F(RunTest, StartReleasesTheCatWhichRunsRightAtFiveUnitsPerSecond) {
    startRun();
    EXPECT_FALSE(h.active("GameManager.panelStart"));
    h.seconds(0.5);
    // Measuring starts half a second into the run, so the first frames after the press do not
    // count towards the 5 units.
    float x0 = h.object("Player")->position().x;
    h.seconds(1.0);
    EXPECT_NEAR(h.object("Player")->position().x - x0, 5.0f, 0.2f);
    EXPECT_GT(h.object("Player")->position().y, -2.5f);  // standing on the ground
}

TEST_F(RunTest, ClockShowsGameClockBeforeStartAndRunTimeAfter) {
    load();
    h.seconds(3.0);
    // startTime is still 0 here, so the text is the engine's time. The press then moves the
    // origin: about 5 s on the game clock reads as 2 s of run.
    EXPECT_EQ(h.text("GameManager.Ttimer"), "0 : 0 : 3");  // the game clock itself
    ASSERT_TRUE(h.press("startGame"));
    h.seconds(2.0);
    EXPECT_EQ(h.text("GameManager.Ttimer"), "0 : 0 : 2");
}

TEST_F(RunTest, PauseFreezesClockAndDelayedCallsUntilResumed) {
    load();
    h.step(1);
    ASSERT_TRUE(h.press("startGame"));  // the loading panel of the fixture does not block
    ASSERT_TRUE(h.press("pauseGame"));
    EXPECT_TRUE(h.active("GameManager.panelPause"));
    // Five seconds is well past the 2 s after which the loading panel hides, so the panel would be
    // gone by now if that call ran on real time.
    h.seconds(5.0);
    EXPECT_EQ(h.text("GameManager.Ttimer"), "0 : 0 : 0");
    EXPECT_TRUE(h.active("GameManager.Ploading"));  // its 2 s call waits with the game clock
    ASSERT_TRUE(h.press("resumeGame"));
    EXPECT_FALSE(h.active("GameManager.panelPause"));
    h.seconds(3.0);  // the 3-2-1 before the run moves again
    EXPECT_EQ(h.text("GameManager.Ttimer"), "0 : 0 : 0");
    EXPECT_TRUE(h.active("GameManager.Ploading"));
    // Pause and countdown add nothing to game time: the one early frame plus these 2.1 s take the
    // delayed call past its 2 s, and the clock shows 2 rather than 10.
    h.seconds(2.1);
    EXPECT_FALSE(h.active("GameManager.Ploading"));
    EXPECT_EQ(h.text("GameManager.Ttimer"), "0 : 0 : 2");
}

TEST_F(RunTest, PauseKeyTogglesThePauseOnlyWhileRunning) {
    load();
    h.step(1);
    InputFrame esc;
    esc.pauseKey = true;
    // The key is passed straight to the engine as one frame's input. Each frame that carries
    // pauseKey counts as a press, so feeding the same input in two successive frames below pauses
    // and then resumes.
    h.engine().frame(1.0f / 60, esc);
    EXPECT_FALSE(h.active("GameManager.panelPause")) << "nothing to pause before the start";
    ASSERT_TRUE(h.press("startGame"));
    h.step(1);
    EXPECT_TRUE(h.engine().service<ResumeCountdown>().onResume) << "a running run resumes through a countdown";
    h.engine().frame(1.0f / 60, esc);
    EXPECT_TRUE(h.active("GameManager.panelPause"));
    EXPECT_EQ(h.engine().time().timeScale, 0.0f);
    h.engine().frame(1.0f / 60, esc);
    EXPECT_FALSE(h.active("GameManager.panelPause"));
    EXPECT_EQ(h.engine().time().timeScale, 1.0f);
}

TEST_F(RunTest, CountersShowTheProfileEveryFrame) {
    load();
    // The values change after the scene is loaded, so counters filled only once at load would fail
    // here.
    Profile::coin = 42;
    Profile::diamond = 7;
    Profile::heart = 3;
    h.step(1);
    EXPECT_EQ(h.text("GameManager.Tcoin"), "42");
    EXPECT_EQ(h.text("GameManager.Tdiamond"), "7");
    EXPECT_EQ(h.text("GameManager.Theart"), "3");
}

// ---- game over ----

TEST_F(RunTest, GameOverWithStrictlyLongerTimeStoresTheBestTime) {
    // The run lasts 2 s plus the frame that ends it, about 2.02 s, which beats 1.5 and explains
    // the strict check against 2.0 below.
    Profile::times = 1.5f;
    startRun();
    h.seconds(2.0);
    Profile::heart = 0;
    h.step(1);
    EXPECT_TRUE(h.active("GameManager.panelOver"));
    float best = h.prefs().getFloat("Mtimes", -1);
    EXPECT_GT(best, 2.0f);
    EXPECT_EQ(Profile::times, best);
    EXPECT_EQ(h.text("GameManager.yourScore"), GameManager::floatText(best));
    EXPECT_EQ(h.text("GameManager.BestScore"), GameManager::floatText(best));
    auto cues = h.cues();
    EXPECT_NE(std::find(cues.begin(), cues.end(), "gameoverAudio"), cues.end());
    EXPECT_TRUE(std::get<bool>(h.field("GameManager.endGames")));
}

TEST_F(RunTest, GameOverWithEqualTimeIsNotABest) {
    startRun();
    h.seconds(1.0);
    // The time the next frame will measure, exactly.
    float next = static_cast<float>(h.engine().time().time + 1.0 / 60.0) - gm().startTime;
    // next is worked out as a float from the clock one 1/60 s frame ahead, so the finished run
    // ties the stored best exactly. A tie must write no key, since only a strictly longer time is
    // a best.
    Profile::times = next;
    Profile::heart = 0;
    h.step(1);
    EXPECT_FALSE(h.prefs().hasKey("Mtimes"));
    EXPECT_EQ(Profile::times, next);
    EXPECT_EQ(h.text("GameManager.yourScore"), GameManager::floatText(next));
}

TEST_F(RunTest, GameOverHappensOncePerSceneAndTheClockRunsOn) {
    startRun();
    Profile::heart = 0;
    h.step(1);
    // Reading the cues also empties them, so the game-over cue of the first ending is dropped and
    // the count below covers only what follows.
    h.cues();
    std::string t1 = h.text("GameManager.Ttimer");
    Profile::heart = -3;
    h.seconds(2.0);
    auto cues = h.cues();
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "gameoverAudio"), 0);
    EXPECT_NE(h.text("GameManager.Ttimer"), t1);
}

TEST_F(RunTest, GameOverLocksTheCat) {
    startRun();
    h.seconds(1.0);
    Profile::heart = 0;
    // The first of the two frames ends the run, so x is read after it and movement within that
    // frame is not held against the lock. A free cat would cover about 5 units in the next second.
    h.step(2);
    float x = h.object("Player")->position().x;
    h.seconds(1.0);
    EXPECT_EQ(h.object("Player")->position().x, x);
}

// ---- retry ----

TEST_F(RunTest, RetryRefusesWithoutEnergyOrWithoutHearts) {
    struct Case {
        int energy, heart;
    };
    // startRun reloads the scene but not the static profile, so each row sets energy and hearts
    // itself, and only once the run is paused, because a running run ends on the next frame
    // without hearts.
    for (Case c : {Case{0, 5}, Case{-1, 5}, Case{3, 0}, Case{3, -2}}) {
        SCOPED_TRACE(testing::Message() << "energy " << c.energy << " heart " << c.heart);
        startRun();
        ASSERT_TRUE(h.press("pauseGame"));
        Profile::energy = c.energy;
        Profile::heart = c.heart;
        ASSERT_TRUE(h.press("retryGame"));
        EXPECT_TRUE(h.active("GameManager.PnotEnergy"));
        EXPECT_TRUE(h.active("GameManager.panelPause"));
        EXPECT_EQ(Profile::energy, c.energy);
        // The fixture's store begins empty, so a missing key proves that the refusal wrote
        // nothing, not even an unchanged value.
        EXPECT_FALSE(h.prefs().hasKey("Menergy"));
        auto log = h.log();
        EXPECT_NE(std::find(log.begin(), log.end(), "not enough energy"), log.end());
        ASSERT_TRUE(h.press("PnotEnergyhide"));
        EXPECT_FALSE(h.active("GameManager.PnotEnergy"));
    }
}

TEST_F(RunTest, RetryTakesOneEnergyAndReloadsTheScene) {
    startRun();
    ASSERT_TRUE(h.press("pauseGame"));
    // One is the edge case: the last unit still buys a retry and leaves 0, both in memory and in
    // the store, before the scene is loaded again.
    Profile::energy = 1;
    ASSERT_TRUE(h.press("retryGame"));
    EXPECT_EQ(Profile::energy, 0);
    EXPECT_EQ(h.prefs().getInt("Menergy", -1), 0);
    EXPECT_EQ(h.engine().time().timeScale, 1.0f);
    h.step(1);  // the scene is loaded again at the frame's end: a fresh controller, cat locked
    ASSERT_NE(h.find<GameManager>(), nullptr);
    EXPECT_FALSE(gm().endGames);
    EXPECT_EQ(gm().startTime, 0.0f);
    EXPECT_TRUE(h.active("GameManager.panelStart"));
    EXPECT_TRUE(gm().playerRB->freezePositionX);
}

TEST_F(RunTest, SceneOpenedWithoutHeartsEndsOnItsFirstFrame) {
    Profile::heart = 0;
    Profile::times = 0;
    load();
    h.step(1);
    EXPECT_TRUE(h.active("GameManager.panelOver"));
    EXPECT_TRUE(h.active("GameManager.panelStart"));
    // Nobody pressed start, so startTime is 0 and even a single frame of game time is strictly
    // longer than the best of 0.
    EXPECT_GT(Profile::times, 0.0f);  // the whole game clock so far counts as the run's time
}

TEST_F(RunTest, SkinSetsTheCatsPicturesAndShowsItsEffect) {
    struct Case {
        int skin;
        const char* sprite;  // expected first animation frame
        int effect;          // EffectSkins element shown, -1 for none
    };
    for (Case c : {Case{0, "cat1_run1", 0}, Case{4, "cat5_run1", 4}, Case{9, "cat10_run1", 9}, Case{10, "cat1_run1", -1},
                   Case{-1, "cat1_run1", -1}}) {
        SCOPED_TRACE(c.skin);
        // The skin is set before loading because the controller applies it as the scene opens.
        // Values 10 and -1 lie just outside the ten entries: the cat1 pictures are expected and no
        // effect is shown.
        Profile::skinValue = c.skin;
        json scene = runScene();
        for (auto& o : scene["objects"])
            if (o["name"] == "GameManager") {
                json skins = json::array(), effects = json::array();
                // Only the first run frame of each skin is listed, yet the animation must end on
                // the second. The check below builds that name by swapping the last character, so
                // "cat5_run1" becomes "cat5_run2".
                for (int k = 1; k <= 10; ++k) skins.push_back("cat" + std::to_string(k) + "_run1");
                for (int k = 0; k < 10; ++k) effects.push_back("ShieldClone" + std::to_string(k));
                o["components"][0]["charSkin"] = skins;
                o["components"][0]["EffectSkins"] = effects;
            }
        ASSERT_TRUE(h.loadJson(scene.dump(), "Gameplay"));
        h.step(1);
        auto* anim = h.object("Player")->getComponent<SpriteAnimation>();
        EXPECT_EQ(anim->frames.front().name, c.sprite);
        EXPECT_EQ(anim->frames.back().name, std::string(c.sprite).replace(std::string(c.sprite).size() - 1, 1, "2"));
        for (int k = 0; k < 10; ++k) EXPECT_EQ(h.object("ShieldClone" + std::to_string(k))->activeSelf(), k == c.effect);
    }
}

TEST_F(RunTest, CatShowsItsJumpPoseWhileAirborne) {
    startRun();
    // The cat starts just above the ground, so it gets up to 60 frames to land. Without this wait
    // the airborne pose could already be showing before the jump.
    for (int i = 0; i < 60 && !h.find<PlayerControl>()->isGrounded; ++i) h.step(1);
    auto* sprite = h.object("Player")->getComponent<SpriteRenderer>();
    EXPECT_NE(sprite->sprite.name, "cat1_jump");
    h.jump();
    h.step(1);
    EXPECT_EQ(sprite->sprite.name, "cat1_jump");
    h.seconds(2.0);
    EXPECT_NE(sprite->sprite.name, "cat1_jump");
}

// ---- leaving ----

TEST_F(RunTest, BackToHomeWhilePausedRestoresSpeedAndLoadsMenuAfterFiveSeconds) {
    startRun();
    ASSERT_TRUE(h.press("pauseGame"));
    // This drops the cues of the pause, so the list below can be compared in full, order included.
    h.cues();
    ASSERT_TRUE(h.press("backToHome"));
    EXPECT_EQ(h.engine().time().timeScale, 1.0f);
    EXPECT_TRUE(Profile::cekrate);
    EXPECT_TRUE(h.active("GameManager.Ploading"));
    EXPECT_FALSE(h.active("GameManager.panelPause"));
    auto cues = h.cues();
    std::vector<std::string> expected{"btnClick", "backSoundeffectStop", "AudioLoading"};
    EXPECT_EQ(cues, expected);
    // The waits bracket two delays: 1.9 and 2.1 s around the loader at 2 s, then 4.9 and 5.1 s
    // around the menu at 5 s. They elapse only because the time scale went back to 1, since
    // delayed calls wait while it is 0.
    h.seconds(1.9);
    EXPECT_FALSE(h.active("GameManager.Ploader"));
    h.seconds(0.2);
    EXPECT_TRUE(h.active("GameManager.Ploader"));
    h.seconds(2.8);
    EXPECT_EQ(h.engine().sceneName(), "Gameplay");
    // Emptying the log here means a line about Menu.json found below was written in the last 0.2 s
    // and not earlier.
    h.log();
    h.seconds(0.2);
    // "Menu" is asked for (the fixture has no menu scene file, so the engine reports it).
    bool menu = h.engine().sceneName() == "Menu";
    for (auto& line : h.log()) menu = menu || line.find("Menu.json") != std::string::npos;
    EXPECT_TRUE(menu);
}

TEST_F(RunTest, SoundButtonFlipsTheMuteFlagAndStoresIt) {
    load();
    h.step(1);
    h.cues();
    auto* picture = h.object("BtnSound")->getComponent<Image>();
    EXPECT_EQ(picture->sprite.name, "icon_sound_on");
    ASSERT_TRUE(h.press("audioSettings"));
    // The stored flag means muted: 1 goes with volume 0 and 0 with volume 1. Both are checked
    // right after the press, the picture only after another frame.
    EXPECT_EQ(h.prefs().getInt("SOUND", -1), 1);
    EXPECT_EQ(h.audio.masterVolume(), 0.0f);
    h.step(1);
    EXPECT_EQ(picture->sprite.name, "icon_sound_off");
    ASSERT_TRUE(h.press("audioSettings"));
    EXPECT_EQ(h.prefs().getInt("SOUND", -1), 0);
    EXPECT_EQ(h.audio.masterVolume(), 1.0f);
    EXPECT_TRUE(h.cues().empty());  // the sound button plays no click
}

}  // namespace
}  // namespace puka::test
