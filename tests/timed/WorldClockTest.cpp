// The reward clock against a world-clock server on loopback: one shared fetch, three attempts
// with their log lines, hostile answers as failed attempts, and nothing after a final failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "LoopbackServer.h"
#include "platform/CurlHttpClient.h"
#include "support/Harness.h"
#include "timed/DailyRewards.h"
#include "timed/TimedRewards.h"
#include "timed/WorldClockBuilder.h"

namespace puka {
namespace {

// Runs the daily and timed rewards against a real HTTP client and a loopback server, to check how
// they get their time and what they do when they cannot. The fixture holds the device clock still
// and points the settings at the server; both must be done before the scene is loaded. Each test
// then scripts the replies, opens the scene and steps frames until the fetch state shared by the
// components reaches an end. The outcome is read from the number of requests, the log lines and
// the flags on the components.
constexpr int kOffset = 7 * 60;  // the device's zone, minutes east of UTC
constexpr const char* kRewardScene = R"({"objects": [{"template": "DailyRewards"}, {"template": "TimedRewards"}]})";
constexpr long kMaxFrames = 20'000'000;  // frames are cheap; the network answers in real time

class WorldClockTest : public ::testing::Test {
protected:
    WorldClockTest() {
        // The device clock stands at 12:00:37 local; frames do not move it, so the device's
        // seconds at the moment of parsing are known.
        h.engine().frameDrivenClock = nullptr;
        h.clock.set(DateTime::fromCivil({2026, 1, 1, 12, 0, 37}, kOffset));
        h.engine().services().provide<HttpClient>(&http);
        auto& s = h.engine().settings();
        s.set("useWorldClockApi", true);
        s.set("worldClockUrl", server.url());
        // Short, because an unanswered request has to run out three times: about 1.5 seconds in
        // all.
        s.set("worldClockTimeoutSeconds", 0.5);
    }

    void open(const char* scene = kRewardScene) { ASSERT_TRUE(h.loadJson(scene, "Rewards")); }
    /// Steps until the shared fetch has ended.
    void settle() {
        // Relies on the order of the states: those up to Initializing are unfinished, and both
        // success and failure come after it. The frame limit keeps a fetch that never ends from
        // hanging the test.
        for (long i = 0; i < kMaxFrames && WorldClockBuilder::currentState <= WorldClockState::Initializing; ++i) h.step();
        h.step(2);  // the waiting components resume in the next frame
        ASSERT_GT(WorldClockBuilder::currentState, WorldClockState::Initializing) << "the fetch never ended";
    }
    // Returns only the log lines that begin with the world-clock error text, in the order they
    // were logged, so other messages do not disturb the exact comparisons.
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : h.log())
            if (l.rfind("error: Error Loading World Clock", 0) == 0) out.push_back(l);
        return out;
    }

    // Members are destroyed in reverse order, so the harness goes first, while the client its
    // engine points to and the server still exist.
    test::LoopbackServer server;
    CurlHttpClient http;
    test::Harness h;
};

TEST_F(WorldClockTest, OneFetchServesBothComponentsWithTheDevicesSeconds) {
    open();
    settle();
    // Two components ask for the time, but they share one request.
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(WorldClockBuilder::currentState, WorldClockState::Initialized);
    // The service sends minutes only. The 37 seconds come from the stopped device clock.
    EXPECT_TRUE(h.engine().log().contains("World Clock Time: 2026/05/17 08:41:37"));
    auto* daily = DailyRewards::GetInstance();
    auto* timed = TimedRewards::GetInstance();
    ASSERT_TRUE(daily && timed);
    EXPECT_TRUE(daily->isInitialized && timed->isInitialized);
    EXPECT_FALSE(daily->isErrorConnect || timed->isErrorConnect);
    // Both started from the same service time and tick alike.
    EXPECT_LT(std::abs(daily->now.secondsSince(timed->now)), 0.02);
    DateTime start = DateTime::fromCivil({2026, 5, 17, 8, 41, 37}, kOffset);
    // The components have ticked for a few frames since the fetch ended, so the time lies shortly
    // after the start and not exactly on it.
    EXPECT_GE(daily->now, start);
    EXPECT_LT(daily->now.secondsSince(start), 1.0);
    EXPECT_EQ(daily->availableReward, 1);  // a first-time player
    EXPECT_TRUE(errors().empty());
}

TEST_F(WorldClockTest, ThreeFailuresAreFinalForTheApplicationRun) {
    // This one scripted answer serves all three attempts.
    server.script({test::Reply::answer("busy", 503)});
    bool failed = false;
    std::string reason;
    open();
    // The instance exists only once the scene is loaded, and the event fires while settle() steps,
    // so the subscription has to sit between the two.
    DailyRewards::GetInstance()->onInitialize.subscribe([&](bool error, std::string why) {
        failed = error;
        reason = why;
    });
    settle();
    EXPECT_EQ(server.requests(), 3);
    // Three requests leave four lines: each failed attempt logs its number, the third included,
    // and then the last line gives the reason.
    EXPECT_EQ(errors(), (std::vector<std::string>{"error: Error Loading World Clock. Retrying connection 1",
                                                  "error: Error Loading World Clock. Retrying connection 2",
                                                  "error: Error Loading World Clock. Retrying connection 3",
                                                  "error: Error Loading World Clock:HTTP status 503"}));
    EXPECT_TRUE(failed);
    EXPECT_EQ(reason, "HTTP status 503");
    auto* daily = DailyRewards::GetInstance();
    EXPECT_TRUE(daily->isErrorConnect);
    EXPECT_FALSE(daily->isInitialized);
    DateTime frozen = daily->now;
    h.step(30);
    EXPECT_EQ(daily->now, frozen);  // never ticks without a valid start

    // A component that starts later in the same run fails at once, without a fourth request.
    open(R"({"objects": [{"name": "Late", "components": [{"type": "TimedRewards", "isSingleton": false, "instanceId": 4}]}]})");
    h.step(3);
    auto late = h.engine().findObjectsOfType<TimedRewards>();
    // all_of is true for an empty list, so the check below would pass without a single component.
    ASSERT_FALSE(late.empty());
    EXPECT_TRUE(std::all_of(late.begin(), late.end(), [](auto* t) { return t->isErrorConnect; }));
    EXPECT_EQ(server.requests(), 3);
}

TEST_F(WorldClockTest, AFailedAttemptIsRetried) {
    // The first connection is dropped and the second is answered, so exactly one error line is
    // left and the fetch still succeeds.
    server.script({test::Reply::close(), test::Reply::answer(test::worldClockBody("2026-05-17T23:59+07:00"))});
    open();
    settle();
    EXPECT_EQ(server.requests(), 2);
    EXPECT_EQ(WorldClockBuilder::currentState, WorldClockState::Initialized);
    EXPECT_EQ(errors(), (std::vector<std::string>{"error: Error Loading World Clock. Retrying connection 1"}));
    EXPECT_TRUE(h.engine().log().contains("World Clock Time: 2026/05/17 23:59:37"));
}

// One bad answer and the text its failure must be explained with. The reason is searched for as a
// part of the line, so it can leave out wording that comes from the HTTP library, such as the
// first letter of "timed out".
struct Hostile {
    const char* name;
    test::Reply reply;
    const char* reason;  // part of the final log line
};

class HostileAnswerTest : public WorldClockTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileAnswerTest, IsAFailedAttempt) {
    // The same bad reply meets every retry, so the fetch has to end in the final failure.
    server.script({GetParam().reply});
    open();
    settle();
    EXPECT_EQ(WorldClockBuilder::currentState, WorldClockState::FailedToInitialize);
    EXPECT_EQ(server.requests(), 3);
    auto lines = errors();
    // Stops the test here if lines are missing, because the checks below index into the list.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "error: Error Loading World Clock. Retrying connection 3");
    EXPECT_NE(lines[3].find(GetParam().reason), std::string::npos) << lines[3];
    EXPECT_TRUE(DailyRewards::GetInstance()->isErrorConnect);
    EXPECT_TRUE(TimedRewards::GetInstance()->isErrorConnect);
}

// The replies go wrong at different depths: the connection, the HTTP status, the size of the body,
// the JSON, the field and finally the date text. The names become part of the test names, where
// GoogleTest allows no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, HostileAnswerTest,
    ::testing::Values(
        Hostile{"NotFound", test::Reply::answer("<html>no</html>", 404), "HTTP status 404"},
        Hostile{"MalformedJson", test::Reply::answer("{\"currentDateTime\": \"2026-05-17T08:41"), "not valid JSON"},
        Hostile{"NotAnObject", test::Reply::answer("[1, 2, 3]"), "not a JSON object"},
        Hostile{"NoDateField", test::Reply::answer(R"({"utcOffset": "07:00:00"})"), "currentDateTime"},
        Hostile{"DateNotText", test::Reply::answer(R"({"currentDateTime": 20260517})"), "currentDateTime"},
        Hostile{"SecondsInDate", test::Reply::answer(test::worldClockBody("2026-05-17T08:41:00+07:00")),
                "not in the form"},
        Hostile{"ImpossibleDate", test::Reply::answer(test::worldClockBody("2026-02-30T08:41+07:00")), "not in the form"},
        Hostile{"EmptyBody", test::Reply::answer(""), "empty"},
        Hostile{"OverTheBodyLimit", test::Reply::huge(), "larger than 65536 bytes"},
        Hostile{"DroppedConnection", test::Reply::close(), "server"},
        Hostile{"SlowServer", test::Reply::hang(), "imed out"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldClockTest, AnAddressThatIsNotHttpIsRefusedWithoutARequest) {
    // Curl can also read local files through this scheme, so the address has to be turned down
    // before the client acts on it. It still counts as three failed attempts, with the usual four
    // log lines.
    h.engine().settings().set("worldClockUrl", "file:///etc/passwd");
    open();
    settle();
    EXPECT_EQ(server.requests(), 0);
    EXPECT_EQ(WorldClockBuilder::currentState, WorldClockState::FailedToInitialize);
    EXPECT_EQ(errors().size(), 4u);
}

TEST_F(WorldClockTest, DeviceClockModeMakesNoRequest) {
    h.engine().settings().set("useWorldClockApi", false);
    open();
    h.step(2);
    EXPECT_EQ(server.requests(), 0);
    ASSERT_TRUE(DailyRewards::GetInstance()->isInitialized);
    // Exact equality works because frames do not move the device clock in this fixture.
    EXPECT_EQ(DailyRewards::GetInstance()->now, h.clock.now());
}

}  // namespace
}  // namespace puka
