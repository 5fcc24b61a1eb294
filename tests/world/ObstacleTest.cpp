// Obstacles: placement, destruction by missiles, spinning, the coins-or-diamonds slot and
// timed removal.
#include <cmath>

#include <gtest/gtest.h>

#include "WorldTestKit.h"
#include "engine/Animator.h"
#include "world/RandomCD.h"
#include "world/RotateObs.h"
#include "world/SpawnObs.h"
#include "world/Spawning.h"

namespace puka::test {
namespace {

// Obstacle behaviour is checked on small JSON scenes: each test loads one into a Harness, steps
// the engine and then reads the object tree, the transforms and the log. The crate tests load a
// body named Shot beside an obstacle, give it a velocity with launch only after the load, and use
// stepUntil to stop on the frame that shows the effect. Delays are checked from both sides, with
// the object still present just before the limit and gone just after it. Pointers into the scene
// are used only while their object still exists, and later checks look the object up again by
// path.
TEST(SpawnDraw, StaysWithinTheListAndAOneEntryListAlwaysGivesIt) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "Parent"}]})"));
    GameObject* parent = h.object("Parent");
    // CoinFly appears twice, so only the drawn index can tell the first entry from the third.
    std::vector<TemplateRef> three{{"CoinFly"}, {"DiamondFly"}, {"CoinFly"}};
    std::vector<TemplateRef> one{{"DiamondFly"}};
    bool seen[3] = {false, false, false};
    // If the draw is even, an entry stays undrawn through 200 rounds with a chance of (2/3)^200,
    // about 10^-35, so the check on `seen` does not fail by bad luck.
    for (int i = 0; i < 200; ++i) {
        int drawn = -1;
        ASSERT_NE(world::spawnOneOf(h.engine(), three, drawn, {}, 0, parent, "test"), nullptr);
        ASSERT_GE(drawn, 0);
        ASSERT_LT(drawn, 3);
        seen[drawn] = true;
        // `drawn` still holds the index of the three-entry draw; whenever that was 1 or 2, the
        // next check proves that a one-entry list also writes the index.
        ASSERT_NE(world::spawnOneOf(h.engine(), one, drawn, {}, 0, parent, "test"), nullptr);
        ASSERT_EQ(drawn, 0);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST(SpawnObsTest, PlacesOneObstacleAtTheMarkerUnderTheChunk) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [
      {"name": "Chunk", "position": [10, 0, 0], "children": [
        {"name": "Slot", "position": [4, -2.5, 0], "rotation": 45, "components": [
          {"type": "SpawnObs", "clonePos": "SlotAt", "clonePrefabs": ["ObsRock"]}],
         "children": [{"name": "SlotAt", "position": [1, 0, 0]}]}]}]})"));
    h.step();
    GameObject* rock = h.object("Chunk/Rock");
    ASSERT_NE(rock, nullptr);
    // The marker is read in world space. The slot's 45 degree turn swings its offset of 1, so x is
    // about 10 + 4 + 0.71 = 14.71 and not 15.
    Vec3 marker = h.object("Chunk/Slot/SlotAt")->position();
    EXPECT_NEAR(rock->position().x, marker.x, 1e-4);
    EXPECT_NEAR(rock->position().y, marker.y, 1e-4);
    // The slot's turn moves the marker but must not be handed on to the rock.
    EXPECT_FLOAT_EQ(rock->rotation(), 0.0f);
    h.step(5);
    // The two children are the slot and the rock; another placement during the five extra frames
    // would make three.
    EXPECT_EQ(h.object("Chunk")->children().size(), 2u) << "one obstacle, placed once";
}

// A crate on the ground, a body flying into it from the left.
std::string crateScene(const std::string& obstacle, const std::string& tag) {
    // `obstacle` is a template name. Shot starts 3 units left of the obstacle's position, so at 10
    // units/s it covers that distance in 0.3 s, or 18 frames, well within the 60 frames the
    // callers allow.
    return R"({"objects": [{"name": "Chunk", "children": [{"template": ")" + obstacle +
           R"(", "position": [5, 0, 0]}]}, )" + moverJson("Shot", tag, 2, 0.5) + "]}";
}

TEST(DestroyObsTest, MissileLeavesAnExplosionAndRemovesTheCrate) {
    Harness h;
    ASSERT_TRUE(h.loadJson(crateScene("ObsCrate", "Missile")));
    GameObject* crate = h.object("Chunk/Crate/CrateBody");
    // Copied before the hit, because the explosion has to appear where the crate body stood.
    Vec3 at = crate->position();
    launch(h, "Shot", {10, 0});
    ASSERT_TRUE(stepUntil(h, [&] { return h.engine().log().contains("BOOM"); }, 60));
    EXPECT_FALSE(crate->activeSelf()) << "hidden at once";
    GameObject* boom = h.object("Explosion");
    ASSERT_NE(boom, nullptr);
    EXPECT_EQ(boom->parent(), nullptr) << "at the top level, not below the chunk";
    EXPECT_NEAR(boom->position().x, at.x, 1e-4);
    EXPECT_NEAR(boom->position().y, at.y, 1e-4);
    // stepUntil tests its condition before each frame, so it returns right after the frame that
    // logged BOOM and this is the game time of the hit.
    double hit = h.engine().time().time;
    // The two waits bracket the removal: the body still exists 0.45 s after the hit and is gone by
    // about 0.55 s.
    h.seconds(0.45);
    EXPECT_NE(h.object("Chunk/Crate/CrateBody"), nullptr);
    h.seconds(0.1);
    EXPECT_EQ(h.object("Chunk/Crate/CrateBody"), nullptr);
    EXPECT_NE(h.object("Explosion"), nullptr);
    // Waits only for what is left up to 1.05 s after the hit, so rounding in the earlier waits
    // does not add up.
    h.seconds(1.05 - (h.engine().time().time - hit));
    EXPECT_EQ(h.object("Explosion"), nullptr);
    EXPECT_NE(h.object("Shot"), nullptr) << "the missile is not touched here";
    EXPECT_EQ(countLines(h.log(), "BOOM"), 1);
}

TEST(DestroyObsTest, ExplosionTakesThePlaceAndTurnOfItsMarker) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [
      {"name": "Box", "tag": "Obs", "position": [5, 0.5, 0], "components": [
        {"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1]},
        {"type": "destroyObs", "ledakanPrefabs": "Explosion", "posLedakan": "BoomAt"}],
       "children": [{"name": "BoomAt", "position": [0, 1, 0], "rotation": 30}]},
      )" + moverJson("Shot", "Missile", 2, 0.5) + "]}"));
    launch(h, "Shot", {10, 0});
    ASSERT_TRUE(stepUntil(h, [&] { return h.object("Explosion") != nullptr; }, 60));
    GameObject* boom = h.object("Explosion");
    // The box is at (5, 0.5) and its marker 1 above it, so y 1.5 and the 30 degree turn can only
    // come from the marker.
    EXPECT_NEAR(boom->position().x, 5.0f, 1e-4);
    EXPECT_NEAR(boom->position().y, 1.5f, 1e-4);
    EXPECT_NEAR(boom->rotation(), 30.0f, 1e-4);
}

TEST(DestroyObsTest, ChunkRemovedWhileItsCrateExplodesTakesTheCrateAlong) {
    Harness h;
    ASSERT_TRUE(h.loadJson(crateScene("ObsCrate", "Missile")));
    launch(h, "Shot", {10, 0});
    ASSERT_TRUE(stepUntil(h, [&] { return h.engine().log().contains("BOOM"); }, 60));
    // The crate is hidden but its delayed removal is still pending, so the chunk takes it away
    // first and the delay must then run out without harm.
    h.engine().destroy(h.object("Chunk"));
    h.step();
    EXPECT_EQ(h.object("Chunk"), nullptr);
    EXPECT_NE(h.object("Explosion"), nullptr) << "the explosion lives at the top level";
    h.seconds(1.1);
    EXPECT_EQ(h.object("Explosion"), nullptr);
}

TEST(DestroyObsTest, OnlyMissilesBreakCratesAndPlainObstaclesIgnoreMissiles) {
    // The first two rows vary the tag against a breakable crate; the last two send a missile at
    // obstacles that must not break.
    struct Case {
        const char* obstacle;
        const char* body;
        const char* tag;
    } cases[] = {{"ObsCrate", "Chunk/Crate/CrateBody", "Player"},
                 {"ObsCrate", "Chunk/Crate/CrateBody", "Obs"},
                 {"ObsRock", "Chunk/Rock/RockBody", "Missile"},
                 {"ObsSaw", "Chunk/Saw/SawBody", "Missile"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.obstacle) + " hit by " + c.tag);
        // A new harness for each row keeps one row's log lines and objects out of the next row's
        // checks.
        Harness h;
        ASSERT_TRUE(h.loadJson(crateScene(c.obstacle, c.tag)));
        launch(h, "Shot", {10, 0});
        h.seconds(1.5);
        GameObject* body = h.object(c.body);
        ASSERT_NE(body, nullptr);
        // activeInHierarchy also catches a hidden parent, which activeSelf would miss.
        EXPECT_TRUE(body->activeInHierarchy());
        EXPECT_EQ(h.object("Explosion"), nullptr);
        EXPECT_EQ(countLines(h.log(), "BOOM"), 0);
    }
}

TEST(DestroyObsTest, ExplosionOfTheTemplateGrowsAndFades) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"template": "Explosion"}]})"));
    h.step();
    GameObject* boom = h.object("Explosion");
    // Read after one frame as the starting size; the later comparison needs only growth, not an
    // exact curve.
    float firstScale = boom->transform.localScale.x;
    h.seconds(0.4);
    EXPECT_GT(boom->transform.localScale.x, firstScale);
    EXPECT_LT(boom->getComponent<Animator>()->alpha(), 1.0f);
    h.seconds(0.7);
    EXPECT_EQ(h.object("Explosion"), nullptr) << "removes itself";
}

struct SpinCase {
    float degreesPerSec;
    // `expected` is degreesPerSec times seconds, wrapped: -360 * 0.25 = -90, which becomes 270.
    float frameRate;
    double seconds;
    float expected;  // degrees, in [0, 360)
};

class RotateObsTest : public ::testing::TestWithParam<SpinCase> {};

TEST_P(RotateObsTest, TurnsByRateTimesGameTime) {
    const SpinCase& c = GetParam();
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "Saw", "components": [{"type": "RotateObs"}]}]})"));
    auto* spin = h.find<RotateObs>();
    spin->degreesPerSec = c.degreesPerSec;
    h.engine().frame(1.0f / c.frameRate);  // start() runs, first turn
    GameObject& saw = spin->gameObject();
    // Clears the turn made in the starting frame, so exactly the frames counted below add up to
    // the angle.
    saw.transform.localRotation = 0;
    // For example 0.5 s at 144 frames per second is 72 frames of 0.625 degrees each, 45 degrees in
    // all.
    int frames = static_cast<int>(std::lround(c.seconds * c.frameRate));
    for (int i = 0; i < frames; ++i) h.engine().frame(1.0f / c.frameRate);
    float angle = saw.transform.localRotation;
    // Compares around the circle: 359.99 against an expected 0 gives 359.99 here, and 360 minus
    // that is 0.01, which passes.
    float diff = std::fmod(std::abs(angle - c.expected), 360.0f);
    EXPECT_LT(std::min(diff, 360.0f - diff), 0.05f) << "angle " << angle;
    // The circular comparison would accept -90 for 270, so the range has to be checked separately.
    EXPECT_GE(angle, 0.0f);
    EXPECT_LT(angle, 360.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateObsTest,
                         ::testing::Values(SpinCase{360, 60, 0.25, 90},    // counter-clockwise
                                           SpinCase{360, 30, 0.5, 180},     // any frame rate
                                           SpinCase{360, 120, 1.0, 0},     // one turn per second
                                           SpinCase{-360, 60, 0.25, 270},  // clockwise
                                           SpinCase{90, 144, 0.5, 45}));

TEST(RotateObsPause, StandsStillWhilePaused) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "Saw", "rotation": 10, "components": [{"type": "RotateObs"}]}]})"));
    // Set before the first frame, so not even the starting frame may add a turn.
    h.engine().time().timeScale = 0;
    h.seconds(1);
    EXPECT_FLOAT_EQ(h.object("Saw")->transform.localRotation, 10.0f);
}

TEST(RandomCDTest, ShowsExactlyOneGroupDiamondsOnlyOnThree) {
    std::string objects;
    constexpr int kSlots = 200;
    for (int i = 0; i < kSlots; ++i) {
        std::string n = "S" + std::to_string(i);
        // The slot number goes into the child names too, so each slot's links name its own pair.
        // Diamonds start hidden and coins shown, which means a draw of 3 has to switch both.
        objects += std::string(i ? "," : "") + R"({"name": ")" + n + R"(", "components": [{"type": "RandomCD", "coins": ")" + n +
                   R"(C", "diamonds": ")" + n + R"(D"}], "children": [{"name": ")" + n + R"(C"}, {"name": ")" + n +
                   R"(D", "active": false}]})";
    }
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [)" + objects + "]}"));
    h.step();
    int diamonds = 0;
    for (auto* slot : h.engine().findObjectsOfType<RandomCD>()) {
        ASSERT_GE(slot->dataRan, 1);
        ASSERT_LE(slot->dataRan, 4);
        bool c = slot->coins->activeSelf(), d = slot->diamonds->activeSelf();
        ASSERT_NE(c, d) << "never both, never neither";
        ASSERT_EQ(d, slot->dataRan == 3);
        diamonds += d;
    }
    // With four equally likely values about 50 of the 200 slots show diamonds; the limits of 1 and
    // 99 leave ample room for chance.
    EXPECT_GT(diamonds, 0);
    EXPECT_LT(diamonds, kSlots / 2);
}

TEST(SelfDestructTest, RemovesAfterItsLifetimeOfGameTimeAndZeroKeeps) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [
      {"name": "Short", "components": [{"type": "SelfDestruct", "selfdestruct_in": 1.5}]},
      {"name": "Default", "components": [{"type": "SelfDestruct"}]},
      {"name": "Keep", "components": [{"type": "SelfDestruct", "selfdestruct_in": 0}]}]})"));
    h.engine().time().timeScale = 0;
    h.seconds(5);
    EXPECT_NE(h.object("Short"), nullptr) << "paused: no game time passes";
    h.engine().time().timeScale = 1;
    // Game time starts to count here: the checks fall at 1.4, 1.55, 4.05 and 64.05 s, on both
    // sides of the 1.5 s lifetime and just past the default.
    h.seconds(1.4);
    EXPECT_NE(h.object("Short"), nullptr);
    h.seconds(0.15);
    EXPECT_EQ(h.object("Short"), nullptr);
    h.seconds(2.5);
    EXPECT_EQ(h.object("Default"), nullptr);  // 4 s by default
    h.seconds(60);
    EXPECT_NE(h.object("Keep"), nullptr);
}

}  // namespace
}  // namespace puka::test
