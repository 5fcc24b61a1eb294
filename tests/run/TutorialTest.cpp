// The tutorial run: layout, markers stopping the cat until their control, the finish, the
// reward panel and the completion on the way home.
#include <gtest/gtest.h>

#include "RunFixture.h"

namespace puka::test {
namespace {

// Builds six trigger markers two units apart, at x = -2, 0, 2, 4, 6 and 8. Their order is the
// order of the tutorial steps, 1 for Jump to 6 for Finish, so a change here has to be matched in
// the lesson table and the runTo() calls.
json course() {
    json markers = json::array();
    float x = -2;
    for (const char* name : {"Jump", "ShieldTutor", "GunTutor", "SupTutor", "MagnetTutor", "Finish"}) {
        // Tall like the real course's markers, so a jump cannot pass over one.
        markers.push_back(worldObject(name, "Untagged", x, 0,
                                      {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {0.5, 10.0}}}}));
        x += 2;
    }
    return markers;
}

// Runs the cat through the markers of course() with the tutorial open. A test alternates runTo(),
// which advances to the next step, with a press of that lesson's control, and uses prompt(),
// body() and expectStopped() to see whether the cat is held or released.
class TutorialTest : public RunTest {
protected:
    // The flag is cleared after the base set-up, so nothing done there can override it, and before
    // a test loads its scene.
    void SetUp() override {
        RunTest::SetUp();
        Profile::TutorialActive = 0;
    }
    // Looks the cat up on each call instead of keeping a pointer, so it also works after another
    // load().
    Rigidbody2D& body() { return *h.object("Player")->getComponent<Rigidbody2D>(); }
    /// Runs until the tutorial step changes to `step` (at most `seconds`).
    void runTo(int step, double seconds = 3.0) {
        // Counts 60 frames to the second, so the default limit is 180 frames.
        for (int i = 0; i < seconds * 60 && GameManager::tutorialStep != step; ++i) h.step(1);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(GameManager::tutorialStep, step);
        // One more frame lets the prompts catch up with the new step before the caller looks at
        // them.
        h.step(1);
    }
    bool prompt(int k) { return h.object("Step" + std::to_string(k))->activeSelf(); }
    // Compares positions exactly, so even a slight drift over the second fails. The second it
    // spends counts towards any delay the caller is timing.
    void expectStopped() {
        float x = h.object("Player")->position().x;
        h.seconds(1.0);
        EXPECT_EQ(h.object("Player")->position().x, x);
    }
};

TEST_F(TutorialTest, LayoutFollowsTheTutorialFlag) {
    for (int done : {0, 1}) {
        SCOPED_TRACE(done);
        // Set before load(), since the layout is checked for a scene opened with this flag.
        Profile::TutorialActive = done;
        load();
        h.step(1);
        EXPECT_EQ(h.active("GameManager.TutorialAct"), done == 0);
        EXPECT_EQ(h.active("GameManager.OriginalEnvi"), done == 1);
        EXPECT_EQ(h.active("GameManager.TutorialCanva"), done == 0);
        EXPECT_EQ(h.active("GameManager.pauseBtnTutor"), done == 1);
    }
}

TEST_F(TutorialTest, EachLessonStopsTheCatUntilItsControl) {
    startRun(course());
    struct Lesson {
        int step;
        const char* control;
        const char* line;
    };
    const Lesson lessons[] = {{1, "Jump", "Jump"},
                              {2, "btnShield", "Shield Tutor"},
                              {3, "btnGuns", "Gun Tutor"},
                              {4, "btnSupport", "Sup Tutor"},
                              {5, "btnMagnet", "Magnet Tutor"}};
    for (const Lesson& l : lessons) {
        SCOPED_TRACE(l.step);
        runTo(l.step);
        auto log = h.log();
        EXPECT_NE(std::find(log.begin(), log.end(), l.line), log.end());
        EXPECT_TRUE(prompt(l.step));
        if (l.step > 1) {
            EXPECT_FALSE(prompt(l.step - 1));
        }
        EXPECT_FALSE(h.object("AllSteps" + std::to_string(l.step))->activeSelf());
        expectStopped();
        ASSERT_TRUE(h.press(l.control));
        // Checked without stepping a frame: the press itself must release the cat.
        EXPECT_FALSE(body().freezePositionX);
    }
    runTo(6);
    auto cues = h.cues();
    EXPECT_NE(std::find(cues.begin(), cues.end(), "gameoverAudio"), cues.end());
    EXPECT_TRUE(prompt(6));
    EXPECT_FALSE(prompt(5));
    ASSERT_TRUE(h.press("Jump"));  // nothing releases the cat at the finish
    expectStopped();
    EXPECT_FALSE(h.active("GameManager.PtutorReward"));
    // The panel is due 2 s after the finish. expectStopped() has used up one second, so 1.1 s more
    // passes that point.
    h.seconds(1.1);
    EXPECT_TRUE(h.active("GameManager.PtutorReward"));
    EXPECT_EQ(Profile::TutorialActive, 0);  // completed only on the way home
    EXPECT_FALSE(h.prefs().hasKey("Mtutorial"));
}

TEST_F(TutorialTest, LessonControlWithoutItemsReleasesWithoutASkill) {
    Profile::shieldIvalue[0] = 0;
    startRun(course());
    runTo(1);
    ASSERT_TRUE(h.press("Jump"));
    runTo(2);
    // Empties the log of the lines from the course, so that the comparison below sees only what
    // the press writes.
    h.log();
    ASSERT_TRUE(h.press("btnShield"));
    EXPECT_EQ(h.log(), std::vector<std::string>{"not enough shield"});
    // The refused skill must still let the cat go, or a player without items would be stuck at
    // this lesson.
    EXPECT_FALSE(body().freezePositionX);
    EXPECT_FALSE(gm().shieldCool);
}

TEST_F(TutorialTest, HomeOverAfterTheFinishGrantsTheRewardOnceAndCompletes) {
    startRun();
    GameManager::tutorialStep = 6;
    Profile::heart = 0;  // a game over shows the home button
    h.step(1);
    h.seconds(0.6);
    // The game over reward is claimed before the totals are noted, so the differences below come
    // from the tutorial reward alone.
    ASSERT_TRUE(h.press("claimReward"));
    int coins = Profile::coin, diamonds = Profile::diamond, energy = Profile::energy, hearts = Profile::heart;
    h.cues();
    auto keys = keysWrittenBy([&] { ASSERT_TRUE(h.press("HomeOver")); });
    EXPECT_EQ(keys, (std::vector<std::string>{"Mcoin", "Mdiamond", "Menergy", "Mheart", "Mtutorial"}));
    EXPECT_EQ(Profile::coin, coins + 10);
    EXPECT_EQ(Profile::diamond, diamonds + 5);
    EXPECT_EQ(Profile::energy, energy + 2);
    EXPECT_EQ(Profile::heart, hearts + 2);
    // The saved values must equal the totals in memory; -1 would mean that the key was never
    // written.
    for (auto [key, value] : {std::pair{"Mcoin", Profile::coin}, {"Mdiamond", Profile::diamond},
                              {"Menergy", Profile::energy}, {"Mheart", Profile::heart}, {"Mtutorial", 1}})
        EXPECT_EQ(h.prefs().getInt(key, -1), value) << key;
    EXPECT_EQ(GameManager::tutorialStep, 0);
    EXPECT_EQ(Profile::TutorialActive, 1);
    auto cues = h.cues();
    EXPECT_NE(std::find(cues.begin(), cues.end(), "rewardPopAudio"), cues.end());
    // Calls the method directly, so the second attempt does not depend on the button still being
    // usable. The step is back at 0 and the coins must not grow again.
    gm().HomeOver();
    EXPECT_EQ(Profile::coin, coins + 10);
}

TEST_F(TutorialTest, RunEndedAtStepThreeResumesAtStepThree) {
    startRun(course());
    runTo(1);
    ASSERT_TRUE(h.press("Jump"));
    runTo(2);
    ASSERT_TRUE(h.press("btnShield"));
    runTo(3);
    Profile::heart = 0;
    h.step(2);
    EXPECT_TRUE(h.active("GameManager.panelOver"));
    EXPECT_EQ(GameManager::tutorialStep, 3);
    // Hearts are restored before loading, so that the new run does not end at once as the last one
    // did.
    Profile::heart = 5;
    // No markers are passed this time, so the prompt can only come from the step kept from the
    // last run.
    load();
    h.step(1);
    EXPECT_TRUE(prompt(3));
    EXPECT_EQ(Profile::TutorialActive, 0);
    h.seconds(2.1);
    ASSERT_TRUE(h.press("startGame"));
    h.seconds(0.5);
    EXPECT_FALSE(body().freezePositionX);  // the resumed prompt does not stop the cat
}

TEST_F(TutorialTest, NothingOfTheTutorialRunsOnceCompleted) {
    Profile::TutorialActive = 1;
    GameManager::tutorialStep = 6;
    startRun();
    // Longer than the 2 s after which step 6 would bring up the reward panel in an open tutorial.
    h.seconds(3.0);
    EXPECT_FALSE(h.active("GameManager.PtutorReward"));
    EXPECT_FALSE(body().freezePositionX);
}

}  // namespace
}  // namespace puka::test
