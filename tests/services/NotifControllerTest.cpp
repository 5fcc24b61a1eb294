// notifController and the desktop notification service: the five requests with their common
// fields, independent random ids, CancelAll, the replaceable "full" reminders, and requests
// kept in SQLite across a restart and shown when due while the game runs.
#include <gtest/gtest.h>

#include "platform/DesktopNotifications.h"
#include "platform/DesktopToast.h"
#include "platform/PlatformTestUtil.h"
#include "platform/RecordingNotifications.h"
#include "services/notifController.h"
#include "support/Harness.h"

namespace puka {
namespace {

constexpr const char* kScene = R"({"objects": [{"template": "NotifController"}]})";

// Fixture for the controller tests. The service is built from the address of the harness clock, so
// `h` has to stay declared above `service`: members are initialised in declaration order.
class NotifTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder has to be registered before the scene loads, so that it is in place by the
        // time the controller wakes and runs its first frame.
        h.engine().services().provide<LocalNotifications>(&service);
        ASSERT_TRUE(h.loadJson(kScene));
        h.step();
        // A fatal failure in SetUp keeps the test body from running, which is why live() can
        // dereference the instance without checking it.
        ASSERT_NE(notifController::_instance.get(), nullptr);
    }
    notifController& live() { return *notifController::_instance.get(); }
    test::Harness h;
    RecordingNotifications service{&h.clock};
};

// Runs one table row per operation. Delays are in seconds, so 86400 is a day and 7200 two hours;
// the fields checked after the message must be the same for all five operations.
TEST_F(NotifTest, EachOperationSendsOneFullySpecifiedRequest) {
    struct Case {
        const char* op;
        double delay;
        const char* title;
        const char* message;
    } cases[] = {
        {"PukaNotifEveryDay", 3600, "Puka-Tiwo~", "Puka-Tiwo~ waiting for you let's play again together!"},
        {"PukaNotifDailyClaim", 86400, "Daily Reward", "Daily reward ready to claim!"},
        {"PukaNotifTimedClaim", 7200, "Gift Reward", "Gift reward ready to claim!"},
        {"PukaNotifHeart", 1800, "Heart Full", "Heart is full let's play again!"},
        {"PukaNotifEnergy", 1800, "Energy Full", "Energy is full let's play again!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // Emptied for each row, so that the size check counts this operation alone and index 0 is
        // its request.
        service.scheduled.clear();
        // Called by name through the engine instead of directly, so a row also fails when the name
        // cannot be called. ASSERT stops the test before the list is indexed.
        ASSERT_TRUE(h.engine().callMethod(live(), c.op, 0));
        ASSERT_EQ(service.scheduled.size(), 1u);
        const NotificationRequest& r = service.scheduled[0];
        EXPECT_DOUBLE_EQ(r.delaySeconds, c.delay);
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.ticker, "Ticker");
        EXPECT_TRUE(r.sound && r.vibrate && r.led);
        EXPECT_EQ(r.smallIcon, "bell");
        // The extra parentheses are needed: the preprocessor would otherwise split the braced list
        // at its commas and pass too many arguments to the macro.
        EXPECT_EQ(r.smallIconColor, (std::array<float, 4>{0.0f, 0.5f, 0.0f, 1.0f}));
        EXPECT_EQ(r.largeIcon, "app_icon");
        EXPECT_GE(r.id, 0);
        // The upper bound is exclusive, so the largest id that passes is 2147483646, one below the
        // 32-bit maximum.
        EXPECT_LT(r.id, 2147483647);
    }
}

TEST_F(NotifTest, RequestsAreIndependentWithFreshIds) {
    // Five launches' worth of start-button presses within the hour, two in one frame.
    for (int i = 0; i < 5; ++i) live().PukaNotifEveryDay();
    // `scheduled` records the requests sent, while pending() lists those still outstanding. Both
    // hold five here, so no call replaced an earlier one, and CancelAll is judged by pending()
    // alone.
    ASSERT_EQ(service.scheduled.size(), 5u);
    EXPECT_NE(service.scheduled[0].id, service.scheduled[1].id);
    EXPECT_EQ(service.pending().size(), 5u);
    live().CancelAll();
    EXPECT_TRUE(service.pending().empty());
}

// Traces replacement by kind. Energy at 1800 gives way to energy at 900, heart at 600 is another
// kind and stays beside it, and the daily request at 3600 is added independently. That leaves
// three, ordered 600, 900, 3600.
TEST_F(NotifTest, FullRemindersReplaceTheEarlierOneOfTheirKind) {
    live().scheduleEnergyFull(1800);
    live().scheduleEnergyFull(900);
    live().scheduleHeartFull(600);
    live().PukaNotifEveryDay();
    auto pending = service.pending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].request.title, "Heart Full");  // soonest first
    EXPECT_EQ(pending[1].request.title, "Energy Full");
    EXPECT_DOUBLE_EQ(pending[1].request.delaySeconds, 900);
    // Cancelling takes out only the energy reminder at 900; the heart reminder and the daily
    // request remain, hence two.
    live().cancelEnergyFull();
    EXPECT_EQ(service.pending().size(), 2u);
}

// Written without the fixture so that no notification service is registered, which the last call
// depends on.
TEST(NotifSingleObject, FirstCopySurvives) {
    test::Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"template": "NotifController", "name": "N1"},
                                           {"template": "NotifController", "name": "N2"}]})"));
    // Surplus copies get a frame to go away before anything is counted; the same holds after the
    // second load.
    h.step();
    // N1 has to outlive the change of scene as well as its sibling N2: the copy arriving with
    // "Menu" gives way to it.
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"template": "NotifController", "name": "N3"}]})", "Menu"));
    h.step();
    EXPECT_EQ(h.engine().findObjectsOfType<notifController>().size(), 1u);
    EXPECT_EQ(notifController::_instance->gameObject().name, "N1");
    notifController::_instance->PukaNotifEnergy();  // no service registered: nothing, no crash
}

// ---- desktop service ----

class DesktopNotifTest : public ::testing::Test {
protected:
    // Opens the service on the one file in `dir`. Calling it again within a test, with the same or
    // a new harness, is how a restart is played through, since the second service sees only what
    // the first one wrote.
    std::unique_ptr<DesktopNotifications> open(test::Harness& h, DesktopNotifications::SystemNotifier n = nullptr) {
        return std::make_unique<DesktopNotifications>(h.engine(), dir.file(DesktopNotifications::kFileName), std::move(n));
    }
    // Sets only the id, delay, title and a message derived from the title. Everything else keeps
    // the defaults of NotificationRequest, which is where the ticker, colour and icon expected
    // after a restart come from.
    static NotificationRequest request(int id, double delay, const std::string& title) {
        NotificationRequest r;
        r.id = id;
        r.delaySeconds = delay;
        r.title = title;
        r.message = title + " message";
        return r;
    }
    // Belongs to the fixture and not to a harness, so the file outlasts each simulated run but is
    // not shared between tests.
    test::TempDir dir;
};

TEST_F(DesktopNotifTest, PendingRequestsSurviveARestartWithEveryField) {
    {
        // The inner scope is the first run. At its end the service is destroyed before its
        // harness, and only the file is left.
        test::Harness h;
        auto n = open(h);
        NotificationRequest r = request(42, 3600, "Puka-Tiwo~");
        r.tag = "energyFull";
        n->schedule(r);
        n->schedule(request(42, 60, "Same id"));  // equal ids are kept apart
    }
    test::Harness later;  // the same device time: nothing came due meanwhile
    auto n = open(later);
    auto pending = n->pending();
    ASSERT_EQ(pending.size(), 2u);
    // Scheduled second but listed first, because pending() orders by due time: 60 seconds comes
    // before 3600.
    EXPECT_EQ(pending[0].request.title, "Same id");
    const NotificationRequest& r = pending[1].request;
    EXPECT_EQ(r.id, 42);
    // The harness clock starts at 12:00:00, so a delay of 3600 seconds falls due at 13:00:00 and
    // one of 60 seconds at 12:01:00.
    EXPECT_EQ(pending[1].dueText, "2026-01-01T13:00:00");
    EXPECT_EQ(r.message, "Puka-Tiwo~ message");
    EXPECT_EQ(r.ticker, "Ticker");
    EXPECT_EQ(r.smallIconColor, (std::array<float, 4>{0.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(r.largeIcon, "app_icon");
    EXPECT_EQ(r.tag, "energyFull");
    // Each entry reads due time, id, title and message, with "; " between entries, in the same
    // order as pending().
    EXPECT_EQ(n->pendingText(), "2026-01-01T12:01:00 #42 Same id: Same id message; "
                                "2026-01-01T13:00:00 #42 Puka-Tiwo~: Puka-Tiwo~ message");
    // Reads the stored requests without a service object. It takes the folder, not the file path,
    // and the time to judge by; `n` still has the same file open.
    auto listed = DesktopNotifications::listPending(dir.path(), later.clock.now());
    EXPECT_EQ(listed.size(), 2u);
}

TEST_F(DesktopNotifTest, DueRequestsShowWhileTheGameRunsThenLeave) {
    test::Harness h;
    std::vector<std::string> shown;
    // Returning true reports the notice as shown. The toast test below covers the false answer.
    auto n = open(h, [&](const std::string& title, const std::string&) {
        shown.push_back(title);
        return true;
    });
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    n->schedule(request(1, 2.0, "Soon"));
    n->schedule(request(2, 3600, "Later"));
    h.seconds(1.0);
    n->deliverDue();
    EXPECT_TRUE(shown.empty());
    // 1.0 plus 1.1 seconds puts the clock at 2.1, clearly past the due time of 2.0, so the result
    // does not hang on an exact match.
    h.seconds(1.1);
    n->deliverDue();
    EXPECT_EQ(shown, std::vector<std::string>{"Soon"});
    ASSERT_EQ(n->pending().size(), 1u);
    EXPECT_EQ(n->pending()[0].request.title, "Later");
    auto reopened = open(h);  // delivered ones are gone from the file too
    EXPECT_EQ(reopened->pending().size(), 1u);
}

// When the notifier answers false, the request still has to reach the player, so an in-game toast
// takes its place.
TEST_F(DesktopNotifTest, WithoutADesktopNotifierAToastShows) {
    test::Harness h;
    auto n = open(h, [](const std::string&, const std::string&) { return false; });  // notify-send failed
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    n->schedule(request(1, 0.5, "Heart Full"));
    h.seconds(0.6);
    n->deliverDue();
    h.step();
    auto* toast = h.find<DesktopToast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->titleText->text, "Heart Full");
    // An upper limit only: the toast must be gone after 4.5 seconds, but the test does not pin how
    // long it stays.
    h.seconds(4.5);  // the toast goes by itself
    EXPECT_EQ(h.find<DesktopToast>(), nullptr);
}

TEST_F(DesktopNotifTest, CancelAllRemovesRequestsOfEarlierLaunches) {
    {
        test::Harness first;
        // The service is a temporary and is destroyed at the end of this statement, so request 7
        // can reach the next run only through the file.
        open(first)->schedule(request(7, 3600, "Old"));
    }
    test::Harness h;
    auto n = open(h);
    n->schedule(request(8, 60, "New"));
    n->cancelAll();
    EXPECT_TRUE(n->pending().empty());
    // Opening the file once more shows that both requests, the old 7 and the new 8, were removed
    // from storage and not just from the memory of `n`.
    EXPECT_TRUE(open(h)->pending().empty());
}

TEST_F(DesktopNotifTest, RequestsThatCameDueWhileClosedAreDroppedUnshown) {
    {
        test::Harness first;
        open(first)->schedule(request(7, 60, "Missed"));
    }
    test::HarnessOptions o;
    // The request fell due at 12:01:00, so at 14:00:00 it is 1 hour 59 minutes late.
    o.start = DateTime::fromCivil({2026, 1, 1, 14, 0, 0});  // two hours later
    test::Harness h(std::move(o));
    std::vector<std::string> shown;
    auto n = open(h, [&](const std::string& t, const std::string&) {
        shown.push_back(t);
        return true;
    });
    // Delivery runs before the checks, so an overdue request that survived opening would land in
    // `shown` here.
    n->deliverDue();
    EXPECT_TRUE(n->pending().empty());
    EXPECT_TRUE(shown.empty());
}

// The quote in the title would end a string literal if it were pasted into a statement. Getting
// the title back unchanged, from a table that still exists after reopening, shows it was handled
// as a value.
TEST_F(DesktopNotifTest, TitlesWithQuotesAndSqlAreStoredAsText) {
    test::Harness h;
    {
        auto n = open(h);
        n->schedule(request(1, 60, "x'); DROP TABLE notifications; --"));
    }
    auto n = open(h);
    ASSERT_EQ(n->pending().size(), 1u);
    EXPECT_EQ(n->pending()[0].request.title, "x'); DROP TABLE notifications; --");
}

TEST_F(DesktopNotifTest, AnUnopenableFileKeepsRequestsForTheRun) {
    test::Harness h;
    // SQLite creates a missing file but not a missing folder, so this path cannot be opened. The
    // requests are then held in memory, and the failure is logged with the "notifications:"
    // prefix.
    DesktopNotifications n(h.engine(), dir.file("missing-folder/notifications.db"), nullptr);
    n.schedule(request(1, 60, "Kept"));
    EXPECT_EQ(n.pending().size(), 1u);
    bool logged = false;
    for (const auto& l : h.engine().log().lines()) logged = logged || l.find("notifications:") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace puka
