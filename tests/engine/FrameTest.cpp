// The frame order, delayed calls, routines and time scale.
#include <gtest/gtest.h>

#include "Probe.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

// A runs from the start, while B stays inactive to show what a hidden object must not do.
constexpr const char* kTwoProbes = R"({"objects": [
    {"name": "A", "components": [{"type": "Probe"}]},
    {"name": "B", "active": false, "components": [{"type": "Probe"}]}
]})";

TEST(Lifecycle, AwakeAtLoadStartBeforeFirstUpdateHiddenWaitsForActivation) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kTwoProbes));
    // Comparing the whole list also proves that B has logged nothing.
    EXPECT_EQ(Probe::events, (std::vector<std::string>{"A:awake", "A:enable"}));
    h.step();
    EXPECT_EQ(eventsOf("A"), (std::vector<std::string>{"A:awake", "A:enable", "A:start", "A:update"}));
    EXPECT_TRUE(eventsOf("B").empty());
    h.object("B")->setActive(true);
    // Both callbacks run inside setActive itself, before the next frame.
    EXPECT_EQ(eventsOf("B"), (std::vector<std::string>{"B:awake", "B:enable"}));
    h.step();
    EXPECT_EQ(eventsOf("B").back(), "B:update");
}

TEST(DelayedCalls, EachSchedulingCausesExactlyOneCall) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kTwoProbes));
    auto* a = h.find<Probe>();
    // Two requests for the same method at the same time are not merged: both run, once each. The
    // checks fall at 0.45 s, just before they are due, at 0.55 s, and 5 s later to catch a repeat.
    a->invoke("tick", 0.5f);
    a->invoke("tick", 0.5f);
    h.seconds(0.45);
    EXPECT_EQ(a->count, 0);
    h.seconds(0.1);
    EXPECT_EQ(a->count, 2);
    h.seconds(5);
    EXPECT_EQ(a->count, 2);
}

TEST(DelayedCalls, SelfReschedulingRunsOncePerPeriod) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kTwoProbes));
    auto* a = h.find<Probe>();
    a->invoke("again", 1.0f);
    // The calls fall due at 1, 2 and 3 s, so 3.01 s holds three of them.
    h.seconds(3.01);
    EXPECT_EQ(a->count, 3);
}

TEST(TimeScale, ZeroFreezesGameClockDelayedCallsAndRoutines) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kTwoProbes));
    auto* a = h.find<Probe>();
    h.step();
    a->invoke("tick", 0.5f);
    a->startRoutine(a->waits());
    // This frame carries the routine past its next-frame wait, so a wait measured in seconds is
    // pending when the clock stops.
    h.step();  // r1
    h.engine().time().timeScale = 0;
    double frozen = h.engine().time().time;
    h.seconds(10);
    EXPECT_EQ(h.engine().time().time, frozen);
    EXPECT_EQ(h.engine().time().deltaTime, 0.0f);
    EXPECT_GT(h.engine().time().unscaledDeltaTime, 0.0f);
    EXPECT_EQ(a->count, 0);
    EXPECT_TRUE(eventsOf("A:r2").empty());
    h.engine().time().timeScale = 1;
    // Both waits go on from where they stood, and 1.01 s is enough to finish the delayed call and
    // the routine.
    h.seconds(1.01);
    EXPECT_EQ(a->count, 1);
    EXPECT_EQ(eventsOf("A:r3").size(), 1u);
}

TEST(Routines, NextFrameSecondsAndEndOfFrameWaits) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kTwoProbes));
    auto* a = h.find<Probe>();
    // A's first frame is run and its events cleared first, so that start does not appear in the
    // lists below.
    h.step();
    Probe::events.clear();
    a->startRoutine(a->waits());
    EXPECT_EQ(Probe::events, (std::vector<std::string>{"A:r0"}));  // runs at once up to its first wait
    h.step();
    EXPECT_EQ(Probe::events, (std::vector<std::string>{"A:r0", "A:update", "A:r1"}));  // after update()
    // The wait in seconds is still open after 0.9 s and over after 1.1 s.
    h.seconds(0.9);
    EXPECT_TRUE(eventsOf("A:r2").empty());
    h.seconds(0.2);
    EXPECT_EQ(eventsOf("A:r2").size(), 1u);
    EXPECT_EQ(eventsOf("A:r3").size(), 1u);  // end of that same frame
}

TEST(Routines, RealSecondsIgnoreTimeScale) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kTwoProbes));
    auto* a = h.find<Probe>();
    h.engine().time().timeScale = 0;
    a->startRoutine(a->waitsRealTime());
    // The game clock gains nothing in this time, so only a wait on real time can end.
    h.seconds(0.51);
    EXPECT_EQ(eventsOf("A:real").size(), 1u);
}

TEST(SceneChange, DropsPendingCallsAndRoutinesOfTheOldScene) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kTwoProbes));
    auto* a = h.find<Probe>();
    a->invoke("tick", 1.0f);
    a->startRoutine(a->waits());
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "C"}]})", "Other"));
    // Clearing after the load leaves out whatever the change itself logged. The 3 s then outlast
    // the pending 1 s call, and the test reads only the event list, since a belonged to the old
    // scene.
    Probe::events.clear();
    h.seconds(3);
    EXPECT_TRUE(Probe::events.empty());
}

TEST(SceneChange, SurvivingObjectsKeepTheirCallsAndState) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kTwoProbes));
    auto* a = h.find<Probe>();
    a->gameObject().dontDestroyOnLoad();
    a->invoke("tick", 1.0f);
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "C"}]})", "Other"));
    // The same address shows that the object itself was carried over, not rebuilt. B was not
    // marked to survive and is gone.
    EXPECT_EQ(h.object("A"), &a->gameObject());
    EXPECT_EQ(h.object("B"), nullptr);
    h.seconds(1.1);
    EXPECT_EQ(a->count, 1);
}

TEST(Destroy, AfterDelayAndCallbacksOfTheDestroyed) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kTwoProbes));
    auto* a = h.find<Probe>();
    // The call is due at 2 s, a second after its object is destroyed, so it must never run.
    a->invoke("tick", 2.0f);
    h.engine().destroy(&a->gameObject(), 1.0f);
    h.seconds(0.9);
    ASSERT_NE(h.object("A"), nullptr);
    h.seconds(0.2);
    EXPECT_EQ(h.object("A"), nullptr);
    EXPECT_EQ(eventsOf("A:destroy").size(), 1u);
    h.seconds(2);
    // The event list is read here because a no longer points to a live component.
    EXPECT_TRUE(eventsOf("A:tick").empty());
}

TEST(MethodTable, ServesButtonsWithArgumentsAndDelayedCallsByName) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Pick3", "components": [{"type": "RectTransform", "pos": [0, 0], "size": [100, 50]},
                {"type": "Image"}, {"type": "Button", "onClick": [{"target": "A", "method": "pick", "arg": 3}]}]}
        ]}]})"));
    // A button is found by its method and argument together. None passes 4, so nothing is pressed.
    EXPECT_FALSE(h.press("pick", 4));
    EXPECT_TRUE(h.press("pick", 3));
    EXPECT_EQ(h.find<Probe>()->argSeen, 3);
}

TEST(SceneFiles, ErrorsNameTheFileAndThePlace) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "bogus": 1}]}]})", "no field \"bogus\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "x"}]}]})", "count: expected a whole number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "Missing"}]}]})", "no object named \"Missing\""},
        {R"({"objects": [{"name": "A", "position": [1]}]})", "objects[0](A).position"},
        {R"({"objects": [{"template": "NoSuchTemplate"}]})", "NoSuchTemplate"},
        {R"({"objects": 3})", "expected {\"objects\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A new engine for each case makes the count of live objects below speak for that one
        // failed load.
        Harness h;
        auto j = nlohmann::json::parse(c.json);
        auto s = h.engine().loadSceneJson(j, "bad.json");
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error().find(c.expected), std::string::npos) << s.error();
        EXPECT_EQ(h.engine().liveObjectCount(), 0u) << "a failed load leaves nothing behind";
    }
}

TEST(Suspend, GameClockStandsStillAndARunResumesAfterACountdown) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kTwoProbes));
    auto* a = h.find<Probe>();
    a->invoke("tick", 0.5f);
    h.engine().service<ResumeCountdown>().onResume = true;
    h.engine().setSuspended(true);
    double t = h.engine().time().time;
    h.engine().setSuspended(false);
    InputFrame tapping;
    tapping.taps.push_back({640, 360});
    tapping.jumpKey = true;
    // This frame and the 2.9 s after it come to about 2.92 s, still inside the countdown. After
    // another 0.6 s the total is about 3.52 s, which leaves the call its 0.5 s of game time only
    // if the countdown ended at about 3 s.
    h.engine().frame(1.0f / 60, tapping);
    EXPECT_FALSE(h.engine().input().jumpKey) << "keys during the countdown never reach the game";
    h.seconds(2.9);
    EXPECT_EQ(h.engine().time().time, t) << "held for the countdown";
    EXPECT_EQ(a->count, 0);
    h.seconds(0.6);
    EXPECT_GT(h.engine().time().time, t);
    EXPECT_EQ(a->count, 1);
}

TEST(Random, SameSeedSameDrawsAndBoundsHold) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        int x = a.range(0, 3);
        EXPECT_EQ(x, b.range(0, 3));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 3);
        float f = a.range(0.0f, 1.0f);
        // The value is not needed, but b must draw as often as a, or the next whole numbers
        // compared would come from different places in the sequence.
        b.range(0.0f, 1.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    // An empty range gives its lower bound. For whole numbers the upper bound is otherwise
    // excluded, while the check on fractions allows it.
    EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace
}  // namespace puka::test
