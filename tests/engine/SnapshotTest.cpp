// State snapshots: a scene put back to a moment plays on from there exactly as it did the first
// time (bodies with their contacts and warm starts, an object gone since back at its address,
// one made since gone, delayed calls), and what is a component's own (its sound channel) stays
// its own. A moment with a routine under way cannot be taken.
#include <bit>

#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/Snapshot.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

// Two balls fall on a floor and a crate; one lands on the other, so several contacts are solved
// together every step. The marker ticks once a second by a delayed call.
constexpr const char* kPile = R"({"objects": [
    {"name": "Ball", "position": [0.1, 2], "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.25}]},
    {"name": "Top", "position": [0, 3], "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.25}]},
    {"name": "Crate", "position": [0.6, 0], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}]},
    {"name": "Floor", "position": [0, -1], "components": [{"type": "BoxCollider2D", "size": [10, 1]}]},
    {"name": "Marker", "components": [{"type": "Probe"}]}
]})";

/// Every body's place and speed after each of `frames` frames, bit for bit, and the marker's
/// ticks so far; the marker goes at frame 90 and an object is made at frame 30.
std::vector<std::uint32_t> playOn(Harness& h, int frames) {
    std::vector<std::uint32_t> out;
    const std::size_t ticks = eventsOf("Marker:tick").size();
    for (int f = 0; f < frames; ++f) {
        if (f == 30) h.engine().createObject("Late");
        if (f == 90) h.engine().destroy(h.object("Marker"));
        h.step(1);
        for (const char* name : {"Ball", "Top", "Crate"}) {
            GameObject* o = h.object(name);
            Vec2 v = o->getComponent<Rigidbody2D>()->velocity();
            for (float x : {o->position().x, o->position().y, o->rotation(), v.x, v.y}) out.push_back(std::bit_cast<std::uint32_t>(x));
        }
        out.push_back(static_cast<std::uint32_t>(eventsOf("Marker:tick").size() - ticks));
    }
    return out;
}

TEST(Snapshot, AScenePutBackPlaysOnBitForBitAsItDidFromThere) {
    Probe::events.clear();
    Harness h;
    ASSERT_TRUE(h.loadJson(kPile));
    h.object("Marker")->getComponent<Probe>()->again();
    h.step(45);  // landed and touching: contacts carry warm starts into the next step
    SnapshotKeeper keeper;
    h.engine().setSnapshotKeeper(&keeper);
    GameObject* marker = h.object("Marker");
    Weak<Probe> markerProbe = marker->getComponent<Probe>();
    const std::size_t objects = h.engine().liveObjectCount();
    {
        auto snap = EngineSnapshot::take(h.engine(), keeper);
        ASSERT_TRUE(snap) << snap.error();
        auto first = playOn(h, 150);
        EXPECT_EQ(h.object("Marker"), nullptr);
        EXPECT_EQ(markerProbe.get(), nullptr) << "gone from the game, though kept for the snapshot";
        EXPECT_EQ(keeper.keptCount(), 1u);

        ASSERT_TRUE((*snap)->restore(h.engine()));
        EXPECT_EQ(h.object("Marker"), marker) << "back at its address";
        EXPECT_EQ(markerProbe.get(), marker->getComponent<Probe>());
        EXPECT_EQ(h.object("Late"), nullptr) << "made after the moment";
        EXPECT_EQ(h.engine().liveObjectCount(), objects);
        auto second = playOn(h, 150);
        EXPECT_EQ(first, second);
        EXPECT_GT(first.back(), 0u) << "the delayed calls ran";
    }
    EXPECT_EQ(keeper.keptCount(), 0u) << "freed once no snapshot holds it";
    h.engine().setSnapshotKeeper(nullptr);
}

TEST(Snapshot, ASoundChannelStaysTheComponentsOwnAcrossARestore) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "M", "components": [{"type": "AudioChannel", "clip": "hit"}]}]})"));
    SnapshotKeeper keeper;
    h.engine().setSnapshotKeeper(&keeper);
    {
        auto snap = EngineSnapshot::take(h.engine(), keeper);
        ASSERT_TRUE(snap) << snap.error();
        auto* ch = h.engine().find("M")->getComponent<AudioChannel>();
        ch->play();  // the first play opens the channel, after the moment
        const int channel = ch->channel();
        ASSERT_TRUE((*snap)->restore(h.engine()));
        EXPECT_EQ(ch->channel(), channel);
        ch->play();
        EXPECT_EQ(h.audio.channels().size(), 1u) << "a restore and a play opened another channel";
    }
    h.engine().setSnapshotKeeper(nullptr);
}

TEST(Snapshot, CannotBeTakenWhileARoutineIsUnderWay) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "R", "components": [{"type": "Probe"}]}]})"));
    h.step(1);
    auto* p = h.object("R")->getComponent<Probe>();
    p->startRoutine(p->waits());
    SnapshotKeeper keeper;
    auto snap = EngineSnapshot::take(h.engine(), keeper);
    ASSERT_FALSE(snap);
    EXPECT_NE(snap.error().find("routine"), std::string::npos) << snap.error();
    h.seconds(1.5);  // the routine has ended
    EXPECT_TRUE(EngineSnapshot::take(h.engine(), keeper));
}

}  // namespace
}  // namespace puka::test
