// Seeking in a replay from the moments (state snapshots) kept while it played: a seek back or
// forward that starts from a kept moment must play on exactly as the run was recorded, every
// state check of every frame agreeing, and end in the same state, object for object, as a
// showing played straight through; also from the end of a run that left its scene.
#include <bit>
#include <functional>

#include <gtest/gtest.h>

#include "engine/UI.h"
#include "profile/Profile.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

using Player = std::function<void(Harness&, int f)>;

/// One run of the real scene, a state check kept every frame.
Recording recordRun(const Player& play, int hearts, int maxFrames) {
    Harness h;
    Profile::load(h.prefs());
    Profile::TutorialActive = 1;
    Profile::heart = hearts;
    Profile::shieldIvalue[0] = Profile::gunIvalue = Profile::magnetIvalue = Profile::supportIvalue = 9;
    std::optional<Recording> out;
    ReplayRecorder recorder([&](Recording&& r) { out = std::move(r); }, 1);
    h.engine().addObserver(&recorder);
    EXPECT_TRUE(h.load("Gameplay"));
    h.seconds(2.1);
    EXPECT_TRUE(h.press("startGame"));
    for (int f = 0; f < maxFrames && !out; ++f) {
        play(h, f);
        h.step(1);
    }
    recorder.finish();
    h.engine().removeObserver(&recorder);
    EXPECT_TRUE(out.has_value());
    return out.value_or(Recording{});
}

/// The whole scene as it stands, beyond what the state checks hash: every object's place and
/// whether it shows, every text, fill and body's speed.
std::uint64_t sceneState(Engine& e) {
    std::uint64_t h = 14695981039346656037ull;
    auto add = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    auto addF = [&](float v) { add(std::bit_cast<std::uint32_t>(v)); };
    for (Component* c : e.components()) {
        GameObject& o = c->gameObject();
        Vec3 p = o.position();
        addF(p.x), addF(p.y), addF(o.rotation()), add(o.activeInHierarchy()), add(std::hash<std::string>{}(o.name));
        if (auto* t = componentAs<Text>(c)) add(std::hash<std::string>{}(t->text));
        if (auto* i = componentAs<Image>(c)) addF(i->fillAmount);
        if (auto* rb = componentAs<Rigidbody2D>(c)) addF(rb->velocity().x), addF(rb->velocity().y);
    }
    add(e.components().size());
    return h;
}

void playToEnd(ReplayPlayer& p, Engine& e) {
    while (p.step(e)) {
    }
}

TEST(ReplaySeek, ASeekFromAKeptMomentPlaysOnMatchingEveryStateCheck) {
    struct Case {
        const char* name;
        Player play;
    };
    // Skills fire bullets and missiles, the magnet pulls pickups into flights; pauses and trips
    // away hold the clock: each leaves state in flight at some kept moment.
    const Case cases[] = {
        {"jumps and every skill", [](Harness& h, int f) {
             if (f % 41 == 40) h.jump();
             if (f % 700 == 100) h.press("btnShield");
             if (f % 700 == 250) h.press("btnGuns");
             if (f % 700 == 400) h.press("btnMagnet");
             if (f % 700 == 550) h.press("btnSupport");
         }},
        {"pauses, trips away and taps", [](Harness& h, int f) {
             if (f % 37 == 36) h.jump();
             if (f == 500) h.press("pauseGame");
             if (f == 560) h.press("resumeGame");
             if (f == 1300) h.engine().setSuspended(true);
             if (f == 1340) h.engine().setSuspended(false);
             if (f % 97 == 0) h.engine().tap({640, 500});
         }},
        // The run's last frame loads the menu: the moments are of a scene that has gone.
        {"leaves for the menu midway", [](Harness& h, int f) {
             if (f % 43 == 42) h.jump();
             if (f == 2600) h.press("pauseGame");
             if (f == 2640) h.press("backToHome");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording r = recordRun(c.play, 40, 60 * 100);
        ASSERT_GT(r.frames, 4 * ReplayPlayer::kMomentSpacing) << "a run long enough for several moments";

        Harness h(HarnessOptions{.seed = 99});
        ASSERT_TRUE(h.load("Menu"));
        ReplayPlayer player;
        ASSERT_TRUE(player.start(h.engine(), r, "test", false));
        playToEnd(player, h.engine());
        ASSERT_TRUE(player.matched()) << player.divergence();
        const std::uint64_t straight = sceneState(h.engine());
        const std::size_t channels = h.engine().service<AudioBackend>().channels().size();
        ASSERT_GE(player.momentFrames().size(), 3u);

        // Back twice, forward to a moment ahead of where it stands, back by one frame: each
        // from a kept moment, then on to the end.
        const std::uint32_t targets[] = {r.frames * 3 / 4, r.frames / 3, r.frames * 2 / 3 + 7, r.frames * 2 / 3 + 6};
        long before = player.seeksFromMoments();
        for (std::uint32_t t : targets) {
            player.seekTo(h.engine(), t);
            EXPECT_EQ(player.framesPlayed(), t);
            EXPECT_TRUE(player.divergence().empty()) << "seek to " << t << ": " << player.divergence();
        }
        EXPECT_EQ(player.seeksFromMoments() - before, static_cast<long>(std::size(targets)));
        playToEnd(player, h.engine());
        EXPECT_TRUE(player.matched()) << player.divergence();
        EXPECT_EQ(player.track().checks(), r.checks);
        EXPECT_EQ(player.outcome(), r.outcome);
        EXPECT_EQ(sceneState(h.engine()), straight);
        // A sound channel first opened after a moment is the component's own: it is kept.
        EXPECT_EQ(h.engine().service<AudioBackend>().channels().size(), channels) << "seeking opened more sound channels";
        player.stop(h.engine());
    }
}

TEST(ReplaySeek, ALongRunKeepsABoundedNumberOfMomentsAndStillSeeksExactly) {
    // Twenty minutes: the moments fill up and thin out to twice the spacing, more than once.
    Recording r = recordRun([](Harness& h, int f) { if (f % 45 == 44) h.jump(); }, 100000, 60 * 60 * 20);
    ASSERT_GE(r.frames, 60u * 60 * 20);
    Harness h;
    ReplayPlayer player;
    ASSERT_TRUE(player.start(h.engine(), r, "test", false));
    std::size_t most = 0;
    while (player.step(h.engine())) most = std::max(most, player.momentFrames().size());
    EXPECT_LE(most, ReplayPlayer::kMaxMoments);
    auto frames = player.momentFrames();
    ASSERT_GE(frames.size(), ReplayPlayer::kMaxMoments / 2);
    // Spread over the whole run, never further apart than the spacing they have come to.
    EXPECT_LT(r.frames - frames.back(), 4 * ReplayPlayer::kMomentSpacing * 4);
    player.seekTo(h.engine(), r.frames / 2);
    EXPECT_EQ(player.seeksFromMoments(), 1);
    playToEnd(player, h.engine());
    EXPECT_TRUE(player.matched()) << player.divergence();
    player.stop(h.engine());
}

}  // namespace
}  // namespace puka::test
