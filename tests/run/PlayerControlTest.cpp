// The cat: running, the grounded rule for jumps, pickups, obstacles and the shield.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "run/PlayerControl.h"
#include "world/Collected.h"

namespace puka::test {
namespace {

// Drives the cat through small staged runs and checks its state together with what leaves it:
// profile values, stored preferences, log events and sound cues. A test places triggers ahead of
// the cat, starts the run through the RunTest fixture, sets the profile values it needs and lets
// the engine step until the touch has happened. Collected objects made by coinFlyIn() delay a
// pickup's credit, which lets the tests look at the moments before and after it arrives.
json coinFlyIn(float speed) {
    return {{"name", "CoinCollect"}, {"components", {{{"type", "Collected"}, {"speed", speed}}}}};
}

class PlayerTest : public RunTest {
protected:
    // Looked up on each call instead of being kept, so it follows a scene reload; a scene with a
    // cat must be loaded first.
    PlayerControl& cat() { return *h.find<PlayerControl>(); }
    Rigidbody2D& body() { return *h.object("Player")->getComponent<Rigidbody2D>(); }
    /// Runs until the cat has landed on the ground after the start.
    void land() {
        // Limited to 60 frames, so a cat that never lands fails the assertion below instead of
        // hanging the test.
        for (int i = 0; i < 60 && !cat().isGrounded; ++i) h.step(1);
        ASSERT_TRUE(cat().isGrounded);
    }
};

TEST_F(PlayerTest, ObstacleCostsOneHeartOnceAndIsStoredAtOnce) {
    startRun({triggerAt("Rock", "Obs", -2.0f)});
    Profile::heart = 3;
    h.seconds(1.0);  // runs through the rock and stays inside it for a while
    EXPECT_EQ(Profile::heart, 2);
    // The fallback -1 tells a value that was never stored apart from a real heart count.
    EXPECT_EQ(h.prefs().getInt("Mheart", -1), 2);
    // The disabled collider marks the rock as spent, which fits one heart lost although the cat
    // stays inside it for many frames.
    EXPECT_FALSE(h.object("Rock")->getComponent<BoxCollider2D>()->enabled);
    auto log = h.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "obstacle"), 1);
    auto cues = h.cues();
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "noEffectSound"), 1);
}

TEST_F(PlayerTest, LastHeartEndsTheRunInTheNextFrame) {
    startRun({triggerAt("Rock", "Obs", -2.0f)});
    Profile::heart = 1;
    h.seconds(1.0);
    EXPECT_EQ(h.prefs().getInt("Mheart", -1), 0);
    EXPECT_TRUE(h.active("GameManager.panelOver"));
}

TEST_F(PlayerTest, ShieldAbsorbsTheHitAndLeavesTheObstacleArmed) {
    startRun({triggerAt("Rock", "Obs", -2.0f)});
    Profile::heart = 3;
    Profile::shieldDamage = 1;
    h.seconds(1.0);
    EXPECT_EQ(Profile::heart, 3);
    // Setting Profile::heart directly stores nothing, so the missing key proves the shielded touch
    // wrote no heart count either.
    EXPECT_FALSE(h.prefs().hasKey("Mheart"));
    EXPECT_TRUE(h.object("Rock")->getComponent<BoxCollider2D>()->enabled);
    auto log = h.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "shieldActivate"), log.end());
}

TEST_F(PlayerTest, UnknownShieldValueMakesObstaclesHarmlessAndSilent) {
    startRun({triggerAt("Rock", "Obs", -2.0f)});
    Profile::heart = 3;
    // Neither 0 (no shield) nor 1 (shield up): no heart is lost, and the shield event is not
    // logged.
    Profile::shieldDamage = 2;
    h.seconds(1.0);
    EXPECT_EQ(Profile::heart, 3);
    auto log = h.log();
    EXPECT_EQ(std::find(log.begin(), log.end(), "shieldActivate"), log.end());
}

TEST_F(PlayerTest, JumpsOnlyWhenGroundedAndOncePerLanding) {
    startRun();
    land();
    // Reading the cues also empties them, so the count below covers the jump alone.
    h.cues();
    h.jump();
    EXPECT_FALSE(cat().isGrounded);
    h.step(3);
    EXPECT_GT(body().velocity().y, 5.0f);
    auto cues = h.cues();
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "jumpAudio"), 1);
    // A second jump would push the upward speed above this value; under gravity alone it can only
    // drop.
    float vy = body().velocity().y;
    ASSERT_TRUE(h.press("Jump"));  // a second request in the air does nothing
    h.jump();
    EXPECT_LE(body().velocity().y, vy);
    cues = h.cues();
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "jumpAudio"), 0);
    h.seconds(2.0);
    EXPECT_TRUE(cat().isGrounded);  // landed again
}

TEST_F(PlayerTest, PosesFollowTheJumpFromTakeOffToTheLandingCrouch) {
    startRun();
    land();
    auto shown = [&] { return h.object("Player")->getComponent<SpriteRenderer>()->sprite.name; };
    // Ten frames outlast the landing crouch, which may take up to 8, so the run cycle is showing.
    h.step(10);
    EXPECT_TRUE(shown().starts_with("cat1_run")) << shown();
    h.jump();
    h.step(2);
    EXPECT_EQ(shown(), "cat1_jump");
    std::vector<std::string> after;  // the pictures from touching down on
    for (int i = 0; i < 120; ++i) {
        h.step();
        // Only grounded frames are kept, so the first entry is the touchdown picture. Requiring 10
        // leaves room for a full crouch of 8 and some running after it.
        if (cat().isGrounded) after.push_back(shown());
    }
    ASSERT_GE(after.size(), 10u) << "landed";
    EXPECT_EQ(after.front(), "cat1_land") << "a crouch on touching down";
    int crouched = static_cast<int>(std::count(after.begin(), after.end(), "cat1_land"));
    EXPECT_GE(crouched, 1);
    EXPECT_LE(crouched, 8) << "only a moment";
    EXPECT_TRUE(after.back().starts_with("cat1_run")) << "then the run cycle again: " << after.back();
}

TEST_F(PlayerTest, SpaceWhilePausedDoesNotJump) {
    startRun();
    land();
    ASSERT_TRUE(h.press("pauseGame"));
    // Drops the cues of the landing and the pause press, so the empty check below speaks only of
    // the refused jump.
    h.cues();
    h.jump();
    EXPECT_TRUE(cat().isGrounded);
    EXPECT_TRUE(h.cues().empty());
    ASSERT_TRUE(h.press("resumeGame"));
    h.seconds(3.1);  // the resume countdown
    h.jump();
    EXPECT_FALSE(cat().isGrounded);
}

TEST_F(PlayerTest, WalkingOffAnEdgeKeepsOneJumpForTheAir) {
    json ledge = worldObject("Ledge", "Ground", -4, -2.9f, {{{"type", "BoxCollider2D"}, {"size", {2.0, 0.2}}}});
    json floor = worldObject("Floor", "Untagged", 0, -6, {{{"type", "BoxCollider2D"}, {"size", {400, 1}}}});
    json scene = runScene({ledge, floor});
    // Replace the fixture's long ground by the ledge above a floor that is not "Ground".
    auto& objs = scene["objects"];
    // Matches the name, not the tag, so the ledge tagged "Ground" stays. The loop must break after
    // the erase, because erasing invalidates the array's iterators.
    for (auto it = objs.begin(); it != objs.end(); ++it)
        if ((*it)["name"] == "Ground") { objs.erase(it); break; }
    ASSERT_TRUE(h.loadJson(scene.dump(), "Gameplay"));
    h.step(1);
    ASSERT_TRUE(h.press("startGame"));
    land();
    h.seconds(1.0);  // off the ledge, falling
    EXPECT_LT(h.object("Player")->position().y, -2.5f);
    // Leaving the ledge by walking does not clear isGrounded, and the untagged floor cannot have
    // set it again; the jump below uses up what is left.
    EXPECT_TRUE(cat().isGrounded);
    h.jump();
    h.step(3);
    EXPECT_GT(body().velocity().y, 5.0f);
}

TEST_F(PlayerTest, CoinCountsAndIsStoredWhenItsFlyInArrives) {
    startRun({triggerAt("Coin", "Coins", -2.5f), coinFlyIn(2.0f)});
    // The cat is tied to the fly-in by hand; with this link the coin is credited on arrival, not
    // on touch.
    cat().coinCollect = h.find<Collected>();
    Profile::coin = 10;
    // Stops in the frame the pickup disappears, so the next checks catch the coin while it is
    // still on its way.
    for (int i = 0; i < 60 && h.object("Coin"); ++i) h.step(1);
    ASSERT_EQ(h.object("Coin"), nullptr);  // the touched pickup is removed at once
    auto log = h.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "coins"), log.end());
    EXPECT_EQ(Profile::coin, 10);  // still flying
    h.seconds(0.55);
    EXPECT_EQ(Profile::coin, 11);
    EXPECT_EQ(h.prefs().getInt("Mcoin", -1), 11);
}

TEST_F(PlayerTest, DiamondWithoutFlyInCountsAtOnceAndIsStored) {
    startRun({triggerAt("Gem", "Diamonds", -2.5f)});
    h.seconds(1.0);
    EXPECT_EQ(Profile::diamond, 1);
    EXPECT_EQ(h.prefs().getInt("Mdiamond", -1), 1);
    auto cues = h.cues();
    EXPECT_NE(std::find(cues.begin(), cues.end(), "diamondCollects"), cues.end());
}

TEST_F(PlayerTest, PickupStillFlyingWhenTheSceneGoesIsCredited) {
    // A quarter of the speed used in the arrival test, so the flight is far from over when the
    // scene is replaced.
    startRun({triggerAt("Coin", "Coins", -2.5f), coinFlyIn(0.5f)});
    cat().coinCollect = h.find<Collected>();
    for (int i = 0; i < 60 && h.object("Coin"); ++i) h.step(1);
    ASSERT_EQ(Profile::coin, 0) << "still flying";
    ASSERT_TRUE(h.loadJson(runScene().dump(), "Gameplay"));
    h.seconds(3.0);
    // Exactly one: the flight cut short is neither lost nor paid twice.
    EXPECT_EQ(Profile::coin, 1);
    EXPECT_EQ(h.prefs().getInt("Mcoin", -1), 1);
}

}  // namespace
}  // namespace puka::test
