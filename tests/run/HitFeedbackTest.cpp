// What a hit looks like: the cat flashes and blinks, the view is knocked unless the player
// asked for reduced motion, the heart counter pulses, and all of it settles back exactly.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "run/HitFeedback.h"
#include "world/CameraFollow.h"

namespace puka::test {
namespace {

// Runs the cat into obstacles and watches, frame by frame, how HitFeedback changes the sprite
// colour, the camera position and the heart icon. startWithFeedback() extends the shared run scene
// before loading it, then starts the run; the reduced-motion preference and the hearts are set
// before that call. The tests collect what appeared over many frames, because each effect is
// brief, and then wait and compare the resting state exactly.
class HitFeedbackTest : public RunTest {
protected:
    /// The run scene with a following camera, a heart counter and the feedback on the cat.
    void startWithFeedback(json extra) {
        json scene = runScene(std::move(extra));
        for (auto& o : scene["objects"])
            if (o["name"] == "Player")
                o["components"].push_back({{"type", "HitFeedback"}, {"view", "Main Camera"}, {"heartCounter", {"HeartIcon"}}});
        // Added after the loop has ended, since growing the array inside it would invalidate the
        // references it walks.
        scene["objects"].push_back({{"name", "Main Camera"},
                                    {"position", {0, 0, -10}},
                                    {"components", {{{"type", "Camera"}}, {{"type", "CameraFollow"}, {"player", "Player"}}}}});
        scene["objects"].push_back(uiImage("HeartIcon", 600, 20));
        ASSERT_TRUE(h.loadJson(scene.dump(), "Gameplay"));
        h.seconds(2.1);
        ASSERT_TRUE(h.press("startGame"));
    }
    GameObject& cat() { return *h.object("Player"); }
    GameObject& view() { return *h.object("Main Camera"); }
    // Where the camera rests when nothing disturbs it; any difference from this counts as a knock.
    Vec3 followed() { return cat().position() + h.find<CameraFollow>()->offset; }
};

// Each flag latches: one frame showing the effect is enough to set it for the whole watch.
struct Seen {
    bool flashed = false, faded = false, knocked = false, pulsed = false;
};

struct MotionCase {
    int reducedMotion;
    bool knocks;
};

class HitFeedbackMotion : public HitFeedbackTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(HitFeedbackMotion, BlinksPulsesAndKnocksOnlyWithMotionAllowed) {
    h.prefs().setInt("ReducedMotion", GetParam().reducedMotion);  // the player's comfort setting
    Profile::heart = 5;
    startWithFeedback({triggerAt("Rock", "Obs", -2.0f)});
    Seen seen;
    for (int i = 0; i < 90; ++i) {
        h.step();
        Color c = cat().getComponent<SpriteRenderer>()->color;
        // Reduced green at full alpha is the flash, and lowered alpha is the blink, so the two are
        // told apart even though both change the colour.
        seen.flashed |= c.g < 200 && c.a == 255;
        seen.faded |= c.a < 255;
        // Compared exactly, so with reduced motion a single displaced frame out of the 90 fails
        // the case.
        seen.knocked |= !(view().position() == followed());
        seen.pulsed |= h.object("HeartIcon")->transform.localScale.x > 1.05f;
    }
    EXPECT_EQ(Profile::heart, 4) << "one obstacle, one heart";
    EXPECT_TRUE(seen.flashed);
    EXPECT_TRUE(seen.faded);
    EXPECT_TRUE(seen.pulsed);
    EXPECT_EQ(seen.knocked, GetParam().knocks);
    h.seconds(1.0);
    EXPECT_FALSE(cat().getComponent<HitFeedback>()->showing());
    EXPECT_EQ(cat().getComponent<SpriteRenderer>()->color, Color{}) << "the cat's own colours come back";
    EXPECT_EQ(view().position(), followed()) << "the view settles exactly where it follows";
    EXPECT_EQ(h.object("HeartIcon")->transform.localScale, (Vec2{1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Motion, HitFeedbackMotion, ::testing::Values(MotionCase{0, true}, MotionCase{1, false}),
                         [](const auto& info) { return info.param.reducedMotion ? "ReducedMotion" : "FullMotion"; });

TEST_F(HitFeedbackTest, AShieldedTouchShowsNoHit) {
    Profile::heart = 5;
    startWithFeedback({triggerAt("Rock", "Obs", -2.0f)});
    Profile::shieldDamage = 1;
    // Gathered over all frames, as feedback that had already ended would be missed by a check
    // after the loop.
    bool shown = false;
    for (int i = 0; i < 90; ++i) {
        h.step();
        shown |= cat().getComponent<HitFeedback>()->showing();
    }
    EXPECT_FALSE(shown);
    EXPECT_EQ(Profile::heart, 5);
    // Profile fields are static and outlive this test's scene, so the shield is taken down again.
    Profile::shieldDamage = 0;
}

TEST_F(HitFeedbackTest, ASecondHitDuringTheBlinkStartsItOverAndStillEndsClean) {
    Profile::heart = 5;
    // The rocks stand 1.5 units apart, about 0.3 seconds at 5 units a second, so the second touch
    // falls within the first blink. Going from 5 hearts to 3 shows that blinking gives no
    // immunity.
    startWithFeedback({triggerAt("RockA", "Obs", -2.0f), triggerAt("RockB", "Obs", -0.5f)});
    h.seconds(1.0);
    EXPECT_EQ(Profile::heart, 3);
    EXPECT_TRUE(cat().getComponent<HitFeedback>()->showing()) << "the second hit restarted the blink";
    h.seconds(1.5);
    EXPECT_EQ(cat().getComponent<SpriteRenderer>()->color, Color{});
}

}  // namespace
}  // namespace puka::test
