// The invariants a monkey session checks after each step: each is shown broken in a small
// situation (a button covered, a paused clock behind a way home, a balance below zero, a
// profile the store does not hold, an error in the log) and kept in the same situation mended.
#include <gtest/gtest.h>

#include "app/SessionGuard.h"
#include "profile/Profile.h"
#include "run/GameManager.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

/// Steps `seconds` of frames, telling the guard of each and checking it every second.
Status play(Harness& h, SessionGuard& guard, double seconds) {
    for (int frame = 1; frame <= static_cast<int>(seconds * 60); ++frame) {
        h.step(1);
        guard.afterFrame(h.engine());
        if (frame % 60 == 0)
            if (auto s = guard.check(h.engine()); !s) return s;
    }
    return guard.check(h.engine());
}

// One button; the cover (a full-screen picture that takes clicks) lies above it or not.
std::string coveredButton(bool covered) {
    return std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Button", "components": [{"type": "RectTransform", "anchor": [0, 0], "pos": [100, 100], "size": [80, 40]},
                                        {"type": "Image"}, {"type": "Button"}]},
      {"name": "Cover", "active": )") +
           (covered ? "true" : "false") + R"(, "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image"}]}
    ]}]})";
}

TEST(SessionGuard, APlayerWithNothingToPressAndNothingMovingIsStuck) {
    for (bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "covered" : "reachable");
        Harness h;
        ASSERT_TRUE(h.loadJson(coveredButton(covered)));
        SessionGuard guard;
        auto s = play(h, guard, 12);
        EXPECT_EQ(s.ok(), !covered);
        if (covered) {
            EXPECT_NE(s.error().find("nothing can be pressed"), std::string::npos) << s.error();
        }
    }
}

TEST(SessionGuard, AWayHomeHeldByAPausedClockIsLate) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "clock paused behind the loading panel" : "clock running");
        Harness h;
        h.prefs().setInt("Mtutorial", 1);
        (void)Profile::load(h.prefs());  // the profile the menu would have loaded
        ASSERT_TRUE(h.load("Gameplay"));
        h.seconds(2.2);
        ASSERT_TRUE(h.press("startGame"));
        h.seconds(0.5);
        ASSERT_TRUE(h.press("pauseGame"));
        ASSERT_TRUE(h.press("backToHome"));
        if (paused) h.engine().time().timeScale = 0;  // what Esc used to do on the way home
        SessionGuard guard;
        auto s = play(h, guard, 7);
        EXPECT_EQ(s.ok(), !paused) << (s ? "" : s.error());
        EXPECT_EQ(h.engine().sceneName(), paused ? "Gameplay" : "Menu");
        if (paused) {
            EXPECT_NE(s.error().find("has not come"), std::string::npos) << s.error();
        }
    }
}

TEST(SessionGuard, BalancesTheStoreAndTheLogAreWatched) {
    struct Case {
        const char* name;
        void (*spoil)(Harness&);
        const char* expected;  // part of the failure; empty: the check passes
    };
    const Case cases[] = {
        {"untouched", [](Harness&) {}, ""},
        {"a negative balance", [](Harness&) { Profile::energy = -1; }, "balance energy is -1"},
        {"negative shield items", [](Harness&) { Profile::shieldIvalue[3] = -2; }, "level 4: -2"},
        {"a change the store never got", [](Harness&) { Profile::coin += 7; }, "the store reads back coin="},
        {"a change written through", [](Harness& h) {
             Profile::coin += 7;
             h.prefs().setInt("Mcoin", Profile::coin);
         }, ""},
        {"an error in the log", [](Harness& h) { h.engine().log().error("disk on fire"); }, "error: disk on fire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        ASSERT_TRUE(h.load("Menu"));
        h.step(2);
        SessionGuard guard;
        ASSERT_TRUE(guard.check(h.engine())) << "a menu just opened keeps every invariant";
        c.spoil(h);
        auto s = guard.check(h.engine());
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(s) << s.error();
        } else {
            ASSERT_FALSE(s);
            EXPECT_NE(s.error().find(c.expected), std::string::npos) << s.error();
        }
    }
}

TEST(SessionGuard, AnErrorIsReportedOnce) {
    Harness h;
    ASSERT_TRUE(h.load("Menu"));
    h.step(2);
    SessionGuard guard;
    h.engine().log().error("one");
    EXPECT_FALSE(guard.check(h.engine()));
    EXPECT_TRUE(guard.check(h.engine())) << "the next step is judged on its own";
}

}  // namespace
}  // namespace puka::test
