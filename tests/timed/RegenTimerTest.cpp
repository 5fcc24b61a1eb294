// Energy and heart regeneration against the fake clock, with the real timers template.
#include <gtest/gtest.h>

#include "platform/RecordingNotifications.h"
#include "profile/Profile.h"
#include "services/notifController.h"
#include "support/Harness.h"
#include "timed/EnergyTimer.h"
#include "timed/HeartTimer.h"
#include "engine/TimeText.h"

namespace puka {
namespace {

constexpr double kPeriod = 1800;  // s per unit
constexpr const char* kTimersScene = R"({"objects": [{"template": "NotifController"}, {"template": "EnergyHeartTimers"}]})";
constexpr const char* kOtherScene = R"({"objects": [{"name": "Elsewhere"}]})";

class RegenTest : public ::testing::Test {
protected:
    RegenTest() : notes(&h.clock) { h.engine().services().provide<LocalNotifications>(&notes); }

    void openTimers() { ASSERT_TRUE(h.loadJson(kTimersScene, "Timers")); }
    std::string energyText() { return h.text("EnergyTimer.textTimer"); }
    std::string heartText() { return h.text("HeartTimer.textTimer"); }
    /// The stored stamp of a moment `seconds` from now.
    std::string stampIn(double seconds) { return timetext::formatLocalStamp(h.clock.now().addSeconds(seconds)); }
    std::vector<PendingNotification> pendingOf(const std::string& tag) {
        std::vector<PendingNotification> out;
        for (auto& p : notes.pending())
            if (p.request.tag == tag) out.push_back(p);
        return out;
    }

    test::Harness h;
    RecordingNotifications notes;
};

// Counts what reaches the disk.
struct CountingBackend final : PrefBackend {
    int* batches;
    explicit CountingBackend(int* b) : batches(b) {}
    std::map<std::string, PrefValue> loadAll() override { return {}; }
    Status writeBatch(const std::vector<PrefChange>& changes) override {
        *batches += !changes.empty();
        return Ok{};
    }
};

TEST(RegenFull, FullTimersWriteNothingWhileTheyStayFull) {
    int batches = 0;
    test::HarnessOptions o;
    o.prefs = std::make_unique<PrefStore>(std::make_unique<CountingBackend>(&batches));
    test::Harness h(std::move(o));
    RecordingNotifications notes(&h.clock);
    h.engine().services().provide<LocalNotifications>(&notes);
    ASSERT_TRUE(h.loadJson(kTimersScene, "Timers"));
    Profile::heart = 5;
    h.step(60);
    int settled = batches;
    h.seconds(10 * 60);
    EXPECT_EQ(batches, settled) << "ten minutes of a full menu wrote the store";
    Profile::energy = 4;  // spent: the countdown starts a whole period from now and is stored
    h.prefs().setInt("Menergy", 4);
    h.step();
    EXPECT_EQ(h.prefs().getString("nextEnergyTime"), timetext::formatLocalStamp(h.clock.now().addSeconds(kPeriod - 1.0 / 60)));
}

TEST_F(RegenTest, FirstLaunchIsFullWithNothingDue) {
    openTimers();
    Profile::heart = 5;  // the menu's profile load
    h.step();
    EXPECT_EQ(Profile::energy, 5);
    EXPECT_EQ(energyText(), "FULL");
    EXPECT_EQ(heartText(), "FULL");
    EXPECT_TRUE(notes.pending().empty());
}

TEST_F(RegenTest, SpendingOneCountsDownAndRefills) {
    openTimers();
    Profile::heart = 5;
    h.step(10);
    Profile::energy = 4;  // a run started from the menu
    h.prefs().setInt("Menergy", 4);
    h.step();
    EXPECT_EQ(energyText(), "29:59");
    h.seconds(15 * 60);
    EXPECT_EQ(energyText(), "14:59");
    h.seconds(15 * 60);
    EXPECT_EQ(Profile::energy, 5);
    EXPECT_EQ(energyText(), "FULL");
    EXPECT_EQ(h.prefs().getInt("Menergy", -1), 5);
}

struct CatchUp {
    const char* name;
    int count;
    double dueFromNow;  // stored due time, s from the moment the game opens
    int expected;
    const char* text;  // countdown once caught up
};

class RegenCatchUpTest : public RegenTest, public ::testing::WithParamInterface<CatchUp> {};

TEST_P(RegenCatchUpTest, EveryPassedPeriodYieldsAUnit) {
    const CatchUp& c = GetParam();
    h.prefs().setInt("Menergy", c.count);
    h.prefs().setString("nextEnergyTime", stampIn(c.dueFromNow));
    h.prefs().setString("lastAddedTime", stampIn(c.dueFromNow - kPeriod));
    openTimers();
    h.step(8);  // one unit per pass, a pass per frame
    EXPECT_EQ(Profile::energy, c.expected);
    EXPECT_EQ(h.prefs().getInt("Menergy", -1), c.expected);
    EXPECT_EQ(energyText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Absences, RegenCatchUpTest,
    ::testing::Values(
        // Count 3 with due time T, back at T + 3 h.
        CatchUp{"ThreeHoursPastDue", 3, -3 * 3600, 5, "FULL"},
        // Count 0, closed for 5 hours (due 30 minutes after closing): all five come back.
        CatchUp{"FiveHoursAway", 0, -5 * 3600 + kPeriod, 5, "FULL"},
        // Count 0, due 1 h 45 min ago: four units (due times -1:45, -1:15, -0:45, -0:15), next in 15 min.
        CatchUp{"PartialCatchUpKeepsThePeriodGrid", 0, -6300, 4, "14:59"},
        // Not yet due: nothing added.
        CatchUp{"NotYetDue", 2, 600, 2, "09:59"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegenTest, CountsAboveTheMaximumAreLeftAlone) {
    openTimers();
    Profile::heart = 5;
    h.step();
    Profile::energy = 7;  // a purchase
    h.clock.advance(3 * kPeriod);
    h.step(2);
    EXPECT_EQ(Profile::energy, 7);
    EXPECT_EQ(energyText(), "FULL");
    Profile::energy = 5;  // two runs
    h.seconds(600);
    EXPECT_EQ(energyText(), "FULL");
    Profile::energy = 4;
    h.step();
    EXPECT_EQ(energyText(), "29:59");
}

TEST_F(RegenTest, ADueTimeMoreThanOnePeriodAheadIsPulledBackToOnePeriod) {
    // The device clock was set back: the stored due time lies 2 h 10 min ahead. Regeneration
    // must not freeze behind it; the next unit is one period away and the store says so.
    h.prefs().setInt("Menergy", 3);
    h.prefs().setString("nextEnergyTime", stampIn(2 * 3600 + 600 + 1));
    openTimers();
    h.step();
    EXPECT_EQ(energyText(), "30:00");
    EXPECT_EQ(Profile::energy, 3);
    EXPECT_EQ(h.prefs().getString("nextEnergyTime"), stampIn(kPeriod));
}

TEST_F(RegenTest, AnUnreadableStampGrantsNothingAndStartsAFullPeriod) {
    h.prefs().setInt("Menergy", 2);
    h.prefs().setString("nextEnergyTime", "9/1/2026 10:00:00 AM");
    h.prefs().setString("lastAddedTime", "garbage");
    openTimers();
    h.step(3);
    EXPECT_EQ(Profile::energy, 2);
    EXPECT_EQ(energyText(), "29:59");
    // Rewritten in the one fixed form.
    EXPECT_TRUE(timetext::parseLocalStamp(h.prefs().getString("nextEnergyTime")));
    EXPECT_TRUE(timetext::parseLocalStamp(h.prefs().getString("lastAddedTime")));
}

TEST_F(RegenTest, HeartsLostAwayFromTheTimerDoNotRefillAtOnce) {
    openTimers();
    Profile::heart = 5;
    h.step();
    h.clock.advance(3 * 3600);  // a long menu visit at full hearts
    h.step();
    ASSERT_TRUE(h.loadJson(kOtherScene, "Run"));
    Profile::heart = 2;  // lost in a run
    h.prefs().setInt("Mheart", 2);
    h.clock.advance(10 * 60);
    openTimers();
    h.step(5);
    EXPECT_EQ(Profile::heart, 2);
    // The first heart is due a period after the timer last saw the count full.
    EXPECT_EQ(heartText(), "19:59");
}

TEST_F(RegenTest, FullNotificationFollowsTheShortfall) {
    openTimers();
    Profile::heart = 5;
    h.step();
    Profile::energy = 3;
    h.step();
    auto energy = pendingOf(notifController::kEnergyFullTag);
    ASSERT_EQ(energy.size(), 1u);
    EXPECT_EQ(energy[0].request.title, "Energy Full");
    EXPECT_NEAR(energy[0].request.delaySeconds, 2 * kPeriod, 1.0);

    Profile::energy = 2;  // one more run: the reminder moves, it is not doubled
    h.step();
    energy = pendingOf(notifController::kEnergyFullTag);
    ASSERT_EQ(energy.size(), 1u);
    EXPECT_NEAR(energy[0].request.delaySeconds, 3 * kPeriod - 1.0 / 60, 1.0);

    Profile::energy = 5;  // bought full: the reminder would now be wrong
    h.step();
    EXPECT_TRUE(pendingOf(notifController::kEnergyFullTag).empty());

    Profile::heart = 4;
    h.step();
    auto heart = pendingOf(notifController::kHeartFullTag);
    ASSERT_EQ(heart.size(), 1u);
    EXPECT_EQ(heart[0].request.title, "Heart Full");
    EXPECT_NEAR(heart[0].request.delaySeconds, kPeriod, 1.0);
}

TEST_F(RegenTest, FullNotificationStaysWhenRegenerationFills) {
    openTimers();
    Profile::heart = 5;
    h.step();
    Profile::energy = 4;
    h.step();
    ASSERT_EQ(pendingOf(notifController::kEnergyFullTag).size(), 1u);
    h.clock.advance(kPeriod);
    h.step(2);
    EXPECT_EQ(Profile::energy, 5);
    // Due now: the notification service shows it; the timer does not withdraw it.
    EXPECT_EQ(pendingOf(notifController::kEnergyFullTag).size(), 1u);
}

}  // namespace
}  // namespace puka
