// Pickups: group placement, the magnet pull and the fly-in to the counters.
#include <vector>

#include <gtest/gtest.h>

#include "WorldTestKit.h"
#include "run/GameManager.h"
#include "world/Collected.h"
#include "world/CollectedD.h"
#include "world/SpwanCoins.h"
#include "world/SpwanDiamonds.h"
#include "world/coinMagnets.h"

namespace puka::test {
namespace {

// Pickups are followed from placement to credit: spawners set out groups at markers, a magnet
// pulls single pickups in, and a fly-in carries a copy to a counter icon before running the
// caller's action. Scenes come from JSON, with spawnerScene varying the spawner type and the
// number of markers. The magnet tests share a fixture and set the static GameManager::startMagnet
// themselves before they step. The fly-in tests share one scene, run a frame first and only then
// call StartCoinMove, whose callbacks count arrivals in local variables.
std::string spawnerScene(const std::string& type, int markers) {
    std::string marks, names;
    for (int i = 1; i <= markers; ++i) {
        std::string n = "At" + std::to_string(i);
        // Every marker gets its own place and turn: marker 2 is at local x 8, turned 40 degrees,
        // so a group at the wrong marker or with the wrong turn shows up.
        marks += std::string(i > 1 ? "," : "") + R"({"name": ")" + n + R"(", "position": [)" + std::to_string(i * 4) +
                 R"(, -1.8, 0], "rotation": )" + std::to_string(i * 20) + "}";
        names += std::string(i > 1 ? "," : "") + "\"" + n + "\"";
    }
    return R"({"objects": [{"name": "Chunk", "position": [10, 0, 0], "children": [
      {"name": "Spawner", "components": [{"type": ")" + type + R"(", "clonePos": [)" + names +
           R"(], "clonePrefabs": ["CoinLine"]}], "children": [)" + marks + "]}]}]}";
}

TEST(GroupSpawnerTest, EachGroupAtItsMarkerTurnedLikeTheFirst) {
    struct Case {
        const char* type;
        int markers;
        int groups;
    } cases[] = {{"SpwanCoins", 3, 3}, {"SpwanDiamonds", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Harness h;
        ASSERT_TRUE(h.loadJson(spawnerScene(c.type, c.markers)));
        h.step();
        std::vector<GameObject*> groups;
        // Groups are collected in child order, and the loop below relies on that order matching
        // the markers.
        for (auto* o : h.object("Chunk")->children())
            if (o->name == "CoinLine") groups.push_back(o);
        ASSERT_EQ(static_cast<int>(groups.size()), c.groups);
        for (int k = 0; k < c.groups; ++k) {
            Vec3 marker = h.object("Chunk/Spawner/At" + std::to_string(k + 1))->position();
            EXPECT_NEAR(groups[k]->position().x, marker.x, 1e-4);
            EXPECT_NEAR(groups[k]->position().y, marker.y, 1e-4);
            // Markers 2 and 3 are turned 40 and 60 degrees, yet 20 is expected for every group.
            EXPECT_NEAR(groups[k]->rotation(), 20.0f, 1e-4) << "group " << k + 1 << " keeps marker 1's turn";
        }
    }
}

TEST(GroupSpawnerTest, TooFewMarkersPlaceWhatTheyCanAndReport) {
    Harness h;
    // SpwanCoins places three groups when it can, so two markers leave exactly the third without a
    // place.
    ASSERT_TRUE(h.loadJson(spawnerScene("SpwanCoins", 2)));
    h.step();
    int groups = 0;
    for (auto* o : h.object("Chunk")->children()) groups += o->name == "CoinLine";
    EXPECT_EQ(groups, 2);
    bool reported = false;
    // Searches for a part of the line, so whatever the log puts around the phrase does not matter.
    for (auto& line : h.engine().log().lines()) reported |= line.find("group 3: marker missing") != std::string::npos;
    EXPECT_TRUE(reported);
}

// One magnet target at the origin; each pickup pulled with radius 3 and speed 6 (0.1 a frame).
struct MagnetTest : ::testing::Test {
    Harness h;
    // A failed ASSERT in SetUp keeps the test body from running, so the tests never look up
    // objects in a scene that did not load.
    void SetUp() override {
        ASSERT_TRUE(h.loadJson(R"({"objects": [
          {"name": "Cat", "tag": "Magnet"},
          {"name": "OnRadius", "position": [3, 0, 0], "components": [{"type": "coinMagnets", "distances": 3, "speed": 6}]},
          {"name": "Inside", "position": [0, 2, 0], "components": [{"type": "coinMagnets", "distances": 3, "speed": 6}]},
          {"name": "Close", "position": [0.05, -0.05, 0], "components": [{"type": "coinMagnets", "distances": 3, "speed": 6}]},
          {"name": "Deep", "position": [-2, 0, 4], "components": [{"type": "coinMagnets", "distances": 3, "speed": 6}]}]})"));
    }
    Vec3 at(const char* name) { return h.object(name)->position(); }
};

TEST_F(MagnetTest, PullsOnlyInsideTheRadiusAndNeverPastTheTarget) {
    GameManager::startMagnet = true;
    // One frame moves a pulled pickup by 6 / 60 = 0.1, so Inside goes from y 2 to 1.9.
    h.step();
    EXPECT_EQ(at("OnRadius"), (Vec3{3, 0, 0})) << "exactly on the radius is not pulled";
    EXPECT_NEAR(at("Inside").y, 1.9f, 1e-5);
    // Close is about 0.07 away, less than one step of 0.1, so it must land exactly on the target
    // instead of overshooting.
    EXPECT_EQ(at("Close"), (Vec3{0, 0, 0})) << "stops on the target";
    // Deep is 2 away in the plane but about 4.5 away with its depth of 4 counted; being pulled at
    // all shows that depth is left out of the distance.
    EXPECT_NEAR(at("Deep").x, -1.9f, 1e-5);
    EXPECT_EQ(at("Deep").z, 0.0f) << "a pulled pickup ends at depth 0";
    // Inside needs 19 more frames to arrive; the rest show that it stays put on the target.
    h.step(30);
    EXPECT_EQ(at("Inside"), (Vec3{0, 0, 0}));
    EXPECT_EQ(h.find<coinMagnets>()->targetPlayer, h.object("Cat"));
}

TEST_F(MagnetTest, NothingMovesWhileTheMagnetIsOffOrTheTargetHidden) {
    GameManager::startMagnet = false;
    h.step(10);
    EXPECT_EQ(at("Inside"), (Vec3{0, 2, 0}));
    EXPECT_EQ(h.find<coinMagnets>()->targetPlayer, h.object("Cat")) << "looked up while off, too";
    // The magnet is switched on again so that the hidden target is the only reason left for
    // standing still.
    GameManager::startMagnet = true;
    h.object("Cat")->setActive(false);
    h.step(10);
    EXPECT_EQ(at("Inside"), (Vec3{0, 2, 0}));
    EXPECT_EQ(h.find<coinMagnets>()->targetPlayer, nullptr);
}

// A camera at the origin (10 units tall) and a counter icon whose centre is at pixel (120, 70).
constexpr const char* kFlyInScene = R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "CoinIcon", "components": [{"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0],
                                          "pos": [100, 50], "size": [40, 40]}]}]},
  {"name": "CoinCollect", "components": [{"type": "Collected", "speed": 2, "target": "CoinIcon",
                                           "coinPrefabs": "CoinFly", "cam": "Main Camera"}]},
  {"name": "DiamondCollect", "components": [{"type": "CollectedD", "speed": 2, "target": "CoinIcon",
                                              "coinPrefabs": "DiamondFly"}]}]})";

// The view is 10 units tall over 720 pixels, so 72 pixels make a unit. Pixel (640, 360) is the
// world origin and pixel rows count downwards, which puts the icon at about (-7.22, 4.03).
constexpr Vec3 kIconWorld{(120 - 640) / 72.0f, (360 - 70) / 72.0f, 0};

struct FlyInCase {
    float frameRate;
    int framesToArrive;  // 1/speed = 0.5 s, rounded up to whole frames
};

class FlyInTiming : public ::testing::TestWithParam<FlyInCase> {};

TEST_P(FlyInTiming, LastsOneOverSpeedWhateverTheFrameRate) {
    const FlyInCase c = GetParam();
    const float dt = 1.0f / c.frameRate;
    Harness h;
    ASSERT_TRUE(h.loadJson(kFlyInScene));
    // Runs one frame before the fly-in begins, so the scene's components have started.
    h.engine().frame(dt);
    int arrived = 0;
    const Vec3 from{2, -1, 0};
    h.find<Collected>()->StartCoinMove(from, [&] { ++arrived; });
    // This pointer is used only until the action has run, since the copy is removed soon after.
    GameObject* copy = h.object("CoinCollect/CoinFly");
    ASSERT_NE(copy, nullptr);
    // A step covers speed * dt of the way, and the call itself makes the first one: at 60 frames
    // per second that is 1/30 of the distance.
    EXPECT_NEAR(copy->position().x, from.x + (kIconWorld.x - from.x) * 2 * dt, 1e-4) << "the first step moves already";
    int frames = 0;
    // The limit ends the loop if the action never runs, and the frame count below then fails.
    while (arrived == 0 && frames < 1000) {
        h.engine().frame(dt);
        ++frames;
        // At 60 frames per second the call makes step 1 and the next 29 frames make steps 2 to 30,
        // so the copy is at the icon after frame 29 and the action runs in frame 30.
        if (arrived == 0 && frames == c.framesToArrive - 1) {
            EXPECT_NEAR(copy->position().x, kIconWorld.x, 1e-4) << "rests one frame at the counter";
            EXPECT_NEAR(copy->position().y, kIconWorld.y, 1e-4);
        }
    }
    EXPECT_EQ(frames, c.framesToArrive);
    EXPECT_EQ(arrived, 1);
    h.engine().frame(dt);
    EXPECT_EQ(h.object("CoinCollect/CoinFly"), nullptr) << "the copy goes once it has arrived";
    h.engine().frame(dt);
    EXPECT_EQ(arrived, 1) << "the action runs once";
}

// Only 45 frames per second does not divide evenly: 0.5 s is 22.5 frames, so arrival takes 23.
INSTANTIATE_TEST_SUITE_P(FrameRates, FlyInTiming,
                         ::testing::Values(FlyInCase{30, 15}, FlyInCase{60, 30}, FlyInCase{144, 72},
                                           FlyInCase{45, 23}));

TEST(FlyInTest, FivePickupsCountFiveTimesEachOnArrival) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kFlyInScene));
    h.step();
    int coins = 0, diamonds = 0;
    for (int i = 0; i < 5; ++i) {
        h.find<Collected>()->StartCoinMove({static_cast<float>(i), 0, 0}, [&] { ++coins; });
        // Starting two frames apart keeps the arrivals two frames apart. Only 10 frames pass in
        // this loop while a flight takes 30, so nothing has arrived by its end.
        h.step(2);
    }
    h.find<CollectedD>()->StartCoinMove({0, 0, 0}, [&] { ++diamonds; });
    EXPECT_EQ(coins, 0);
    int seen = 0;
    // The diamond starts last and needs 30 frames, so 60 are enough for every flight.
    for (int f = 0; f < 60; ++f) {
        h.step();
        EXPECT_LE(coins - seen, 1) << "one arrival at a time";
        seen = coins;
    }
    EXPECT_EQ(coins, 5);
    EXPECT_EQ(diamonds, 1) << "the diamond counter uses the main camera when none is set";
}

TEST(FlyInTest, PauseFreezesAFlyInThatFinishesAfterwards) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kFlyInScene));
    h.step();
    int arrived = 0;
    h.find<Collected>()->StartCoinMove({0, 0, 0}, [&] { ++arrived; });
    // Stops a third of the way, with 10 of the 30 frames done; the 25 frames after the pause cover
    // the remaining 20.
    h.step(10);
    Vec3 frozen = h.object("CoinCollect/CoinFly")->position();
    h.engine().time().timeScale = 0;
    h.step(300);
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(h.object("CoinCollect/CoinFly")->position(), frozen);
    h.engine().time().timeScale = 1;
    h.step(25);
    EXPECT_EQ(arrived, 1);
}

TEST(FlyInTest, LeavingTheSceneCreditsEachFlyInStillUnderWayOnce) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kFlyInScene));
    h.step();
    std::vector<int> arrived;
    auto* flyIn = h.find<Collected>();
    flyIn->StartCoinMove({0, 0, 0}, [&] { arrived.push_back(1); });
    h.step(5);
    flyIn->StartCoinMove({0, 0, 0}, [&] { arrived.push_back(2); });
    h.step(1);
    // Both flights are still under way, 6 frames and 1 frame old, so any credit seen later comes
    // from the scene change.
    ASSERT_TRUE(arrived.empty());
    ASSERT_TRUE(h.loadJson(R"({"objects": []})", "Other"));
    // Checked without a frame in between, so the actions must run during the load itself.
    EXPECT_EQ(arrived, (std::vector<int>{1, 2})) << "touched pickups count when the scene goes, in order";
    // Two more seconds, longer than a whole flight, show that no action runs a second time.
    h.step(120);
    EXPECT_EQ(arrived.size(), 2u);
}

TEST(FlyInTest, ABrokenSpeedStillCountsThePickup) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kFlyInScene));
    h.step();
    h.find<Collected>()->speed = 0;  // would never arrive
    int arrived = 0;
    h.find<Collected>()->StartCoinMove({0, 0, 0}, [&] { ++arrived; });
    // No frame is stepped after the call, so the action must have run inside StartCoinMove, and no
    // copy may remain.
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(h.object("CoinCollect/CoinFly"), nullptr);
}

}  // namespace
}  // namespace puka::test
