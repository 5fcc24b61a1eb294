// Missiles: launch along the "up" direction, the sideways wave and its phase, relaunch.
#include <cmath>

#include <gtest/gtest.h>

#include "RunFixture.h"
#include "run/BulletController.h"

namespace puka::test {
namespace {

// Loads missiles from JSON into a Harness, steps the engine and compares the Rigidbody2D
// velocities that BulletController produces with values worked out by hand. missile() supplies the
// body, trigger collider and controller fields, load() wraps such objects in a scene, and
// velocity() reads the result, so a scene must be loaded and stepped before anything is checked.
// The template test goes another way and instantiates prepared missiles into an empty scene. Each
// test has its own Harness, so no missile carries over.
json missile(const std::string& name, float rotation, json fields) {
    fields["type"] = "BulletController";
    return {{"name", name},
            {"tag", "Missile"},
            {"rotation", rotation},
            {"components",
             {{{"type", "Rigidbody2D"}, {"bodyType", "dynamic"}, {"gravityScale", 0}},
              {{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {0.2, 0.5}}},
              fields}}};
}

class BulletTest : public ::testing::Test {
protected:
    Harness h;
    void load(json objects) { ASSERT_TRUE(h.loadJson(json{{"objects", objects}}.dump(), "Bullets")); }
    Vec2 velocity(const std::string& name) { return h.object(name)->getComponent<Rigidbody2D>()->velocity(); }
};

TEST_F(BulletTest, LineMissileFliesAlongItsUpDirectionAtItsSpeed) {
    load({missile("Up", 0, json::object()), missile("Right", -90, {{"_Speed", 14}}),
          missile("Left", 90, json::object())});
    h.step(3);
    // Rotation is in degrees, counter-clockwise, and turns the up vector (0, 1): -90 gives (1, 0),
    // so speed 14 becomes (14, 0), while 90 gives (-1, 0). The missiles that set no _Speed are
    // expected to fly at 10.
    const std::pair<const char*, Vec2> cases[] = {{"Up", {0, 10}}, {"Right", {14, 0}}, {"Left", {-10, 0}}};
    for (auto& [name, v] : cases) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(velocity(name).x, v.x, 1e-3f);
        EXPECT_NEAR(velocity(name).y, v.y, 1e-3f);
    }
    Vec3 p = h.object("Right")->position();
    h.seconds(1.0);
    EXPECT_NEAR(h.object("Right")->position().x - p.x, 14.0f, 0.5f);
}

TEST_F(BulletTest, ConstantWaveIsAFixedShareOfTheAmplitudeSetByReverse) {
    load({missile("Plain", 0, {{"bullet_path", "sin"}, {"amblitude_sin_path", 2.0}}),
          missile("Reversed", 0, {{"bullet_path", "sin"}, {"amblitude_sin_path", 2.0}, {"reverse", true}})});
    h.step(2);
    // The phase is 180 radians, not degrees: sin(180) is about -0.801, and amplitude 2 makes it
    // -1.602. Read as degrees it would be 0, the same as the reversed missile.
    EXPECT_NEAR(velocity("Plain").x, 2.0f * std::sin(180.0f), 1e-4f);  // about -1.6
    EXPECT_NEAR(velocity("Plain").x, -1.6019f, 1e-3f);
    EXPECT_NEAR(velocity("Reversed").x, 0.0f, 1e-6f);
    EXPECT_NEAR(velocity("Plain").y, 10.0f, 1e-3f);  // the vertical launch speed stays
}

TEST_F(BulletTest, WaveFollowsTheGameClockAndReverseShiftsItBy180Radians) {
    load({missile("A", 0, {{"bullet_path", "sin"}, {"speed_sin_path", 3.0}}),
          missile("B", 0, {{"bullet_path", "sin"}, {"speed_sin_path", 3.0}, {"reverse", true}})});
    for (int i = 0; i < 20; ++i) {
        h.step(1);
        // The clock is read after the step, so it is the time of the frame that just set the
        // velocities.
        double t = h.engine().time().time * 3.0;
        EXPECT_NEAR(h.find<BulletController>()->a, std::sin(t + 180.0), 1e-4);
        EXPECT_NEAR(velocity("B").x, std::sin(t), 1e-4);
    }
}

TEST_F(BulletTest, HorizontalSinMissileLosesItsLaunchSpeedInTheFirstFrame) {
    // Rotation -90 launches along x, the axis the wave writes. With reverse the wave is sin(0) =
    // 0, so any launch speed left over would show.
    load({missile("Flat", -90, {{"bullet_path", "sin"}, {"reverse", true}})});
    h.step(1);
    EXPECT_NEAR(velocity("Flat").x, 0.0f, 1e-6f);
}

TEST_F(BulletTest, ReEnabledMissileIsRelaunchedAlongItsCurrentUp) {
    load({missile("M", 0, json::object())});
    h.step(2);
    GameObject* m = h.object("M");
    m->setActive(false);
    // The turn happens while the missile is inactive, so only a fresh launch on re-enabling can
    // change the velocity from (0, 10) to (10, 0).
    m->transform.localRotation = -90;
    m->setActive(true);
    h.step(2);
    EXPECT_NEAR(velocity("M").x, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity("M").y, 0.0f, 1e-3f);
}

TEST(BulletTemplates, GunAndSupportMissilesLoadAsDynamicMissileSensors) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": []})", "Empty"));
    for (const char* name : {"GunMissile", "SupportMissile"}) {
        SCOPED_TRACE(name);
        auto made = h.engine().instantiate(TemplateRef{name}, {0, 0, 0}, -90);
        ASSERT_TRUE(made);
        GameObject* o = *made;
        EXPECT_EQ(o->tag, "Missile");
        ASSERT_NE(o->getComponent<Rigidbody2D>(), nullptr);
        EXPECT_EQ(o->getComponent<Rigidbody2D>()->bodyType, BodyType::Dynamic);
        EXPECT_EQ(o->getComponent<Rigidbody2D>()->gravityScale, 0.0f);
        EXPECT_TRUE(o->getComponent<BoxCollider2D>()->isTrigger);
        EXPECT_NE(o->getComponent<BulletController>(), nullptr);
    }
}

}  // namespace
}  // namespace puka::test
