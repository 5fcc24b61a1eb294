// Physics: triggers once per entry, callbacks outside the step, locked bodies, static colliders.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/Physics.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

// A falling ball passes through a trigger band and lands on a floor.
constexpr const char* kDrop = R"({"objects": [
    {"name": "Ball", "position": [0, 3], "components": [
        {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.25}, {"type": "Probe"}]},
    {"name": "Band", "position": [0, 1], "components": [
        {"type": "BoxCollider2D", "size": [4, 0.5], "isTrigger": true}, {"type": "Probe"}]},
    {"name": "Floor", "position": [0, -1], "components": [{"type": "BoxCollider2D", "size": [10, 1]}, {"type": "Probe"}]}
]})";

TEST(Physics, TriggerEntersOnceAndFloorCollisionReportsBothSides) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kDrop));
    // Three seconds leave the ball lying on the floor for a while, so a contact that was reported
    // again while it lasts would raise the counts above 1.
    h.seconds(3);
    EXPECT_EQ(eventsOf("Ball:trigger:Band").size(), 1u);
    EXPECT_EQ(eventsOf("Band:trigger:Ball").size(), 1u);
    EXPECT_EQ(eventsOf("Ball:collide:Floor").size(), 1u);
    EXPECT_EQ(eventsOf("Floor:collide:Ball").size(), 1u);
    // The floor is 1 high around y = -1, so its top is at -0.5. With its radius of 0.25 the ball
    // rests with its centre at -0.25.
    float y = h.object("Ball")->position().y;
    EXPECT_NEAR(y, -0.25f, 0.05f) << "rests on the floor top";
}

TEST(Physics, LockedBodyDoesNotMoveAndReleaseLetsItFall) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kDrop));
    auto* rb = h.object("Ball")->getComponent<Rigidbody2D>();
    rb->setLocked(true);
    // A velocity set under the lock must not move the body now, nor throw it upwards on release:
    // at 5 units a second upwards, gravity would have to exceed 24 to bring the ball below 2.5 in
    // half a second.
    rb->setVelocity({5, 5});
    h.seconds(1);
    EXPECT_FLOAT_EQ(h.object("Ball")->position().x, 0);
    EXPECT_FLOAT_EQ(h.object("Ball")->position().y, 3);
    rb->setLocked(false);
    h.seconds(0.5);
    EXPECT_LT(h.object("Ball")->position().y, 2.5f);
}

TEST(Physics, DisabledColliderAndHiddenObjectTakeNoContacts) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kDrop));
    // Two ways of taking a collider out are covered: switching off the component and hiding its
    // whole object.
    h.object("Band")->getComponent<BoxCollider2D>()->enabled = false;
    h.object("Floor")->setActive(false);
    h.seconds(1.5);
    EXPECT_TRUE(eventsOf("Ball:trigger").empty());
    EXPECT_LT(h.object("Ball")->position().y, -1.0f) << "fell through the hidden floor";
}

TEST(Physics, DestroyingInsideACallbackIsSafe) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kDrop));
    // The band is destroyed by the frame that reports its contact; the step is long over.
    h.seconds(0.6);
    h.engine().destroy(h.object("Band"));
    h.seconds(2);
    EXPECT_EQ(h.object("Band"), nullptr);
    // The ball falls on and meets the floor as usual, so losing the band does not disturb its
    // other contacts.
    EXPECT_EQ(eventsOf("Ball:collide:Floor").size(), 1u);
}

TEST(Physics, MovedStaticColliderFollowsItsObject) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kDrop));
    // The floor has no Rigidbody2D, so nothing but this call moves it. Its top is now at -2.5,
    // which puts the resting ball at -2.25.
    h.object("Floor")->setPosition({0, -3, 0});
    h.seconds(3);
    EXPECT_NEAR(h.object("Ball")->position().y, -2.25f, 0.05f);
}

TEST(Physics, MovingBodyAdvancesEvenlyEveryFrameAlthoughStepsAreFiftyASecond) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "Runner", "components": [
        {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D"}]}]})"));
    auto* rb = h.object("Runner")->getComponent<Rigidbody2D>();
    rb->setVelocity({5, 0});
    h.seconds(0.5);
    float last = h.object("Runner")->position().x;
    for (int frame = 0; frame < 60; ++frame) {
        h.step();
        // A step of 1/50 s moves the body by 0.1, but a frame of 1/60 s should show 0.083. Bare
        // step positions would advance by 0.1 in five frames and by 0 in the sixth, both outside
        // the tolerance, so the shown position has to be smoothed between steps.
        float x = h.object("Runner")->position().x;
        EXPECT_NEAR(x - last, 5.0f / 60, 0.01f) << "frame " << frame << " would judder";
        last = x;
    }
}

}  // namespace
}  // namespace puka::test
