// The world's templates: every chunk keeps the streaming contract, obstacles stay jumpable,
// and a cat that runs the streamed world for a minute never falls out of it.
#include <algorithm>

#include <gtest/gtest.h>

#include "WorldTestKit.h"
#include "engine/Sprites.h"
#include "profile/Profile.h"
#include "world/SpawnEnvi.h"

namespace puka::test {
namespace {

constexpr float kGroundTop = -2.5f;   // world units
constexpr float kMaxGap = 4.0f;       // world units: a jump covers about 7
constexpr float kMaxObstacle = 1.2f;  // world units high: a jump rises about 2.5
constexpr float kSpawnLead = 13.0f;   // world units from the trigger to the next chunk: off-screen ahead of the cat

const char* const kChunks[] = {"FirstChunk",  "ChunkMeadow", "ChunkPit",      "ChunkPlatforms",
                               "ChunkSaws",   "ChunkCrates", "ChunkTwinPits"};

void collect(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (auto* c : o->children()) collect(c, out);
}

TEST(ChunkTemplates, KeepTheStreamingContract) {
    for (const char* name : kChunks) {
        SCOPED_TRACE(name);
        Harness h;
        ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "Chunks"}]})"));
        auto made = h.engine().instantiate({name}, {100, 0, 0}, 0, h.object("Chunks"));
        ASSERT_TRUE(made.ok()) << made.error();
        GameObject* chunk = *made;
        h.step();
        for (auto& line : h.engine().log().lines()) EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;

        std::vector<GameObject*> all;
        collect(chunk, all);
        std::vector<SpawnEnvi*> triggers;
        for (auto* o : all)
            if (auto* s = o->getComponent<SpawnEnvi>()) triggers.push_back(s);
        ASSERT_EQ(triggers.size(), 1u);
        SpawnEnvi& t = *triggers[0];
        EXPECT_EQ(t.gameObject().parent(), chunk) << "its grandparent must be the container";
        EXPECT_FALSE(t.clonePrefabs.empty());
        ASSERT_NE(t.clonePos, nullptr);
        float end = t.clonePos->position().x;
        EXPECT_EQ(t.clonePos->position().y, 0.0f);
        EXPECT_GE(end - t.gameObject().position().x, kSpawnLead) << "the next chunk must appear off-screen";

        // Ground at the running height: from the start to the end, with no gap wider than a jump.
        std::vector<std::pair<float, float>> spans;
        for (auto* o : all)
            if (o->tag == "Ground" && o->parent() == chunk)
                if (auto* box = o->getComponent<BoxCollider2D>(); box && o->rotation() == 0 &&
                    std::abs(o->position().y + box->size.y / 2 - kGroundTop) < 1e-3)
                    spans.push_back({o->position().x - box->size.x / 2, o->position().x + box->size.x / 2});
        std::sort(spans.begin(), spans.end());
        ASSERT_FALSE(spans.empty());
        EXPECT_LE(spans.front().first, 100 + 1e-3);
        EXPECT_NEAR(spans.back().second, end, 1e-3);
        for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i].first - spans[i - 1].second, kMaxGap + 1e-3);
    }
}

TEST(ObstacleTemplates, AreTaggedTriggersLowEnoughToJump) {
    for (const char* name : {"ObsRock", "ObsSpike", "ObsSaw", "ObsCrate"}) {
        SCOPED_TRACE(name);
        Harness h;
        ASSERT_TRUE(h.loadJson(R"({"objects": [{"template": ")" + std::string(name) + R"(", "position": [0, -2.5, 0]}]})"));
        h.step();
        std::vector<GameObject*> all;
        for (auto* root : h.engine().roots()) collect(root, all);
        int bodies = 0;
        for (auto* o : all) {
            auto* collider = o->getComponent<Collider2D>();
            if (!collider) continue;
            ++bodies;
            EXPECT_EQ(o->tag, "Obs");
            EXPECT_TRUE(collider->isTrigger);
            auto* sr = o->getComponent<SpriteRenderer>();
            ASSERT_NE(sr, nullptr);
            EXPECT_LE(o->position().y + sr->size.y / 2 - kGroundTop, kMaxObstacle + 1e-3);
            EXPECT_NEAR(o->position().y - sr->size.y / 2, kGroundTop, 1e-3) << "stands on the ground";
        }
        EXPECT_EQ(bodies, 1);
    }
}

// The cat of the run scene on the hand-placed first chunk, inside the chunk container.
constexpr const char* kRunScene = R"({"objects": [
  {"name": "Chunks", "children": [{"template": "FirstChunk"}]},
  {"name": "Cat", "tag": "Player", "position": [-4, -1.8, 0], "components": [
    {"type": "Rigidbody2D", "freezeRotation": true},
    {"type": "BoxCollider2D", "size": [0.9, 1.24]},
    {"type": "PlayerControl"}]}]})";

struct RunStats {
    int hits = 0;
    float lowestY = 0;
    float distance = 0;
    std::size_t mostChunks = 0;
};

enum class Pilot { None, Obstacles, Random };

/// Runs a minute of game time; the pilot jumps never, at obstacles ahead, or at random moments
/// (which lands the cat on every kind of seam sooner or later).
RunStats runMinute(std::uint64_t seed, Pilot pilot) {
    HarnessOptions options;
    options.seed = seed;
    Harness h(std::move(options));
    EXPECT_TRUE(h.loadJson(kRunScene));
    Profile::heart = 1000;
    GameObject* cat = h.object("Cat");
    RunStats stats;
    stats.lowestY = cat->position().y;
    std::uint64_t dice = seed * 2654435761u;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        bool jump = false;
        dice = dice * 6364136223846793005ull + 1442695040888963407ull;
        if (pilot == Pilot::Random) jump = (dice >> 33) % 25 == 0;
        if (pilot == Pilot::Obstacles) jump = obstacleJustAhead(h.engine(), *cat);
        if (jump) h.jump();
        else h.step();
        stats.lowestY = std::min(stats.lowestY, cat->position().y);
        stats.mostChunks = std::max(stats.mostChunks, h.object("Chunks")->children().size());
    }
    stats.hits = 1000 - Profile::heart;
    stats.distance = cat->position().x + 4;
    return stats;
}

class MinuteRun : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(MinuteRun, ANeverJumpingCatStaysInTheWorldAndMeetsObstacles) {
    RunStats s = runMinute(GetParam(), Pilot::None);
    EXPECT_GT(s.lowestY, -4.5f) << "fell below the pit floors";
    EXPECT_GT(s.distance, 0.95f * 5 * 60) << "held up somewhere";
    EXPECT_GE(s.hits, 5) << "a run without jumps must end by obstacles within a minute";
    EXPECT_LE(s.mostChunks, 5u) << "old chunks must go";
}

TEST_P(MinuteRun, AJumpingCatGetsThroughCleanly) {
    RunStats s = runMinute(GetParam(), Pilot::Obstacles);
    EXPECT_GT(s.lowestY, -4.5f);
    EXPECT_GT(s.distance, 0.95f * 5 * 60);
    EXPECT_LE(s.hits, 3) << "obstacles must be fair to jump";
}

TEST_P(MinuteRun, ACatJumpingAtRandomIsNeverCaughtOnTheGround) {
    RunStats s = runMinute(GetParam(), Pilot::Random);
    EXPECT_GT(s.lowestY, -4.5f);
    EXPECT_GT(s.distance, 0.9f * 5 * 60) << "caught on a corner where two pieces of ground meet";
}

INSTANTIATE_TEST_SUITE_P(Seeds, MinuteRun, ::testing::Values(1u, 4u, 7u, 42u));

}  // namespace
}  // namespace puka::test
