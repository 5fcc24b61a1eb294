// Chunk streaming: one chunk per entry of the cat, removal 10 s of game time later.
#include <gtest/gtest.h>

#include "WorldTestKit.h"
#include "world/SpawnEnvi.h"

namespace puka::test {
namespace {

// A container away from the origin, so world and local positions differ.
std::string streamingScene(const std::string& prefabs, const std::string& mover) {
    return R"({"objects": [
      {"name": "Chunks", "position": [3, 0.5, 0], "children": [
        {"name": "C0", "children": [
          {"name": "T0", "position": [2, 0, 0], "components": [
            {"type": "BoxCollider2D", "isTrigger": true, "size": [1, 6]},
            {"type": "SpawnEnvi", "clonePos": "M0", "clonePrefabs": )" + prefabs + R"(}]},
          {"name": "M0", "position": [20, 1, 0], "rotation": 30}]}]},
      )" + mover + "]}";
}

struct StreamingTest : ::testing::Test {
    Harness h;
    GameObject* chunks() { return h.object("Chunks"); }
    /// Runs the cat into the trigger; returns the game time of the entry.
    double enter() {
        launch(h, "Cat", {5, 0});
        EXPECT_TRUE(stepUntil(h, [&] { return h.engine().log().contains("enter"); }));
        return h.engine().time().time;
    }
};

TEST_F(StreamingTest, EntryPlacesOneChunkAtTheMarkerUnderTheContainer) {
    ASSERT_TRUE(h.loadJson(streamingScene(R"(["CoinFly"])", moverJson("Cat", "Player", 0, 0.5))));
    enter();
    h.step(30);
    ASSERT_EQ(chunks()->children().size(), 2u);
    GameObject* next = chunks()->children()[1];
    EXPECT_EQ(next->name, "CoinFly");
    EXPECT_FLOAT_EQ(next->position().x, 23.0f);  // marker: container 3 + chunk 0 + 20
    EXPECT_FLOAT_EQ(next->position().y, 1.5f);
    EXPECT_FLOAT_EQ(next->rotation(), 0.0f);     // the marker's turn is not copied
    EXPECT_EQ(countLines(h.log(), "enter"), 1);
    EXPECT_EQ(h.find<SpawnEnvi>()->randomEnvi, 0);  // one template: always index 0
}

TEST_F(StreamingTest, CurrentChunkGoesTenSecondsAfterTheEntry) {
    ASSERT_TRUE(h.loadJson(streamingScene(R"(["CoinFly"])", moverJson("Cat", "Player", 0, 0.5))));
    double entry = enter();
    h.seconds(9.9 - (h.engine().time().time - entry));
    ASSERT_NE(h.object("Chunks/C0"), nullptr) << "removed early";
    h.seconds(0.15);
    EXPECT_EQ(h.object("Chunks/C0"), nullptr);
    EXPECT_EQ(h.object("Chunks/C0/T0"), nullptr);  // with everything below it
    EXPECT_NE(h.object("Chunks/CoinFly"), nullptr);  // the next chunk stays
}

TEST_F(StreamingTest, PauseHoldsTheRemoval) {
    ASSERT_TRUE(h.loadJson(streamingScene(R"(["CoinFly"])", moverJson("Cat", "Player", 0, 0.5))));
    enter();
    h.engine().time().timeScale = 0;
    h.seconds(30);
    EXPECT_NE(h.object("Chunks/C0"), nullptr);
    h.engine().time().timeScale = 1;
    h.seconds(10.1);
    EXPECT_EQ(h.object("Chunks/C0"), nullptr);
}

TEST_F(StreamingTest, LeavingAndReEnteringStreamsNoSecondChunk) {
    ASSERT_TRUE(h.loadJson(streamingScene(R"(["CoinFly"])", moverJson("Cat", "Player", 0, 0.5))));
    enter();
    h.step(30);
    h.object("Cat")->setPosition({0, 0.5, 0});  // back before the trigger, still running
    h.step(60);
    EXPECT_EQ(chunks()->children().size(), 2u);
}

TEST_F(StreamingTest, OnlyThePlayerTriggersStreaming) {
    for (const char* tag : {"Missile", "Coins", "Untagged"}) {
        SCOPED_TRACE(tag);
        Harness fresh;
        ASSERT_TRUE(fresh.loadJson(streamingScene(R"(["CoinFly"])", moverJson("Cat", tag, 0, 0.5))));
        launch(fresh, "Cat", {5, 0});
        fresh.seconds(2);
        EXPECT_EQ(fresh.object("Chunks")->children().size(), 1u);
        EXPECT_EQ(countLines(fresh.log(), "enter"), 0);
        fresh.seconds(12);
        EXPECT_NE(fresh.object("Chunks/C0"), nullptr);
    }
}

TEST_F(StreamingTest, ChunkIsNotPulledFromUnderAHeldCat) {
    ASSERT_TRUE(h.loadJson(streamingScene(R"(["CoinFly"])", moverJson("Cat", "Player", 0, 0.5))));
    enter();
    launch(h, "Cat", {0, 0});  // held on the chunk, e.g. a tutorial lock
    h.seconds(15);
    ASSERT_NE(h.object("Chunks/C0"), nullptr) << "the cat would fall out of the world";
    h.object("Cat")->setPosition({27, 0.5, 0});  // moves on past the chunk's end
    h.seconds(1.1);
    EXPECT_EQ(h.object("Chunks/C0"), nullptr);
}

TEST_F(StreamingTest, EmptyTemplateListIsReportedNotFatal) {
    ASSERT_TRUE(h.loadJson(streamingScene("[]", moverJson("Cat", "Player", 0, 0.5))));
    enter();
    EXPECT_EQ(chunks()->children().size(), 1u);
    bool reported = false;
    for (auto& line : h.engine().log().lines()) reported |= line.find("no templates") != std::string::npos;
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace puka::test
