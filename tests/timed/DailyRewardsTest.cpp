// The daily calendar with the shipped templates: first claim, the 24 h / 48 h rules, the wrap
// after the last day, the popup and what a claim credits and stores.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/RecordingNotifications.h"
#include "profile/Profile.h"
#include "support/Harness.h"
#include "timed/DailyRewards.h"
#include "timed/DailyRewardsInterface.h"
#include "engine/TimeText.h"

namespace puka {
namespace {

// The smallest scene the daily calendar needs here: sound and notifications, the DailyRewards
// component that decides what is due, and the panel that shows it.
constexpr const char* kMenuLike = R"({"objects": [
    {"template": "SoundManager"}, {"template": "NotifController"},
    {"template": "DailyRewards"}, {"template": "DailyRewardsPanel"}]})";

// Gives each test a fresh harness and store. Stored claims have to be set up before open(), which
// loads the scene and lets it work out the reward that is due.
class DailyTest : public ::testing::Test {
protected:
    // notes reads the harness's clock, which works because h is declared, and so built, before it.
    // Profile holds its values in statics that outlive a test, so they are loaded again from this
    // test's store.
    DailyTest() : notes(&h.clock) {
        h.engine().services().provide<LocalNotifications>(&notes);
        Profile::load(h.prefs());
    }
    // Loads the scene under the name "Menu" and runs two frames; tests that count frames up to a
    // deadline must include these two.
    void open(const char* scene = kMenuLike) {
        ASSERT_TRUE(h.loadJson(scene, "Menu"));
        h.step(2);
    }
    /// As if the last claim (of `day`) was `hours` ago.
    void claimedAgo(double hours, int day) {
        // Negative hours put the claim in the future: -30 stores a time 108000 s after now.
        h.prefs().setString("LastRewardTime", timetext::formatRoundTrip(h.clock.now().addSeconds(-hours * 3600)));
        h.prefs().setInt("LastReward", day);
    }
    DailyRewards& daily() { return *DailyRewards::GetInstance(); }
    bool panelShown() { return h.object("DailyRewardsPanel")->activeInHierarchy(); }
    // Opens the panel by hand, for when no reward is due or it has already opened on its own once.
    void showPanel() { h.engine().callMethod(*h.object("DailyRewardsPanel"), "show", 0); }
    bool claimReachable() { return h.active("DailyRewardsInterface.buttonClaim"); }

    test::Harness h;
    RecordingNotifications notes;
};

// Follows one claim through everything it touches: the coins in memory and in the store, the saved
// day and time, the cues, the log, the notification for the next day and the panel's texts.
TEST_F(DailyTest, FirstLaunchClaimsDayOne) {
    open();
    EXPECT_EQ(daily().availableReward, 1);
    EXPECT_TRUE(panelShown());  // opens on its own when a reward is due
    EXPECT_EQ(h.text("DailyRewardsInterface.textTimeDue"), "You can claim your reward!");
    // Both calls empty their recordings, so the checks below see only what the claim itself
    // causes.
    h.cues();
    h.log();
    ASSERT_TRUE(h.tap("DailyRewardsInterface.buttonClaim"));
    EXPECT_EQ(Profile::coin, 100);
    EXPECT_EQ(h.prefs().getInt("Mcoin", -1), 100);
    EXPECT_EQ(h.prefs().getInt("LastReward", -1), 1);
    EXPECT_EQ(h.prefs().getInt("MY_REWARD_KEY", -1), 100);
    EXPECT_TRUE(timetext::parseRoundTrip(h.prefs().getString("LastRewardTime"), 0));
    EXPECT_EQ(h.cues(), (std::vector<std::string>{"btnClick", "rewardPopAudio"}));
    auto log = h.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "ID 0 Reward [100 coins] Claimed!"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "coins"), log.end());
    ASSERT_EQ(notes.scheduled.size(), 1u);
    EXPECT_EQ(notes.scheduled[0].title, "Daily Reward");
    EXPECT_DOUBLE_EQ(notes.scheduled[0].delaySeconds, 24 * 3600.0);

    EXPECT_TRUE(h.active("DailyRewardsInterface.panelReward"));
    EXPECT_EQ(h.text("DailyRewardsInterface.textReward"), "You got 100 coins");
    EXPECT_FALSE(claimReachable());
    // One frame after the claim, 1/60 s of the 24 hours is gone, and the countdown drops
    // fractions: it reads 23:59:59.
    h.step();
    EXPECT_EQ(h.text("DailyRewardsInterface.textTimeDue"), "Come back in 23:59:59 for your next reward");
    auto& items = h.find<DailyRewardsInterface>()->dailyRewardsUI;
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0]->state, DailyRewardUI::CLAIMED);
    EXPECT_EQ(items[1]->state, DailyRewardUI::UNCLAIMED_UNAVAILABLE);
}

// The last claim is 23 h 59 min old, so day 3 is 60 s, or 3600 frames, away. open() runs 2 frames,
// the step after showPanel() 1 and the long step 3596, which makes 3599; one more reaches the 24
// hours. The countdown drops fractions, so after 3 frames the remaining 59.95 s read 00:00:59.
TEST_F(DailyTest, NextDayOpensAtTwentyFourHoursInThatFrame) {
    claimedAgo(23 + 59.0 / 60, 2);
    open();
    EXPECT_EQ(daily().availableReward, 0);
    EXPECT_FALSE(panelShown());
    showPanel();
    h.step();
    EXPECT_EQ(h.text("DailyRewardsInterface.textTimeDue"), "Come back in 00:00:59 for your next reward");
    EXPECT_FALSE(claimReachable());
    h.step(3596);  // 3599 frames since the scene opened: 1/60 s short of 24 h
    EXPECT_FALSE(claimReachable());
    h.step();
    EXPECT_TRUE(claimReachable());
    EXPECT_EQ(daily().availableReward, 3);
    EXPECT_EQ(h.text("DailyRewardsInterface.textTimeDue"), "You can claim your reward!");
}

// A stored claim and the day that should be due after it; 0 in `available` means nothing can be
// claimed yet.
struct Availability {
    const char* name;
    double hoursAgo;
    int lastReward;
    int available;
};

// DailyTest is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class DailyAvailabilityTest : public DailyTest, public ::testing::WithParamInterface<Availability> {};

TEST_P(DailyAvailabilityTest, FollowsTheDayRules) {
    const Availability& c = GetParam();
    claimedAgo(c.hoursAgo, c.lastReward);
    open();
    EXPECT_EQ(daily().availableReward, c.available);
    EXPECT_EQ(h.prefs().getInt("LastReward", -1), c.lastReward);  // only a claim rewrites it
}

// The cases sit on both sides of the two limits. After day 3, 24.01 h makes day 4 due and 47.9 h
// still does, while 48.01 h falls back to day 1. Day 7 is the last, so 25 h later day 1 comes
// round. A claim 30 h in the future counts like one 30 h ago, so day 2 leads to day 3.
INSTANTIATE_TEST_SUITE_P(
    Rules, DailyAvailabilityTest,
    ::testing::Values(Availability{"SameDay", 5, 3, 0}, Availability{"OneMinuteShort", 23 + 59.0 / 60, 3, 0},
                      Availability{"NextDay", 24.01, 3, 4}, Availability{"StillNextDayAt47h", 47.9, 3, 4},
                      Availability{"StreakResetsAt48h", 48.01, 3, 1}, Availability{"StreakResetAfter49h", 49, 3, 1},
                      Availability{"WrapsAfterTheLastDay", 25, 7, 1},
                      Availability{"ClockSetBackCountsAsDistance", -30, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyTest, WrapClaimStartsTheCalendarAgain) {
    claimedAgo(25, 7);
    open();
    ASSERT_TRUE(h.tap("DailyRewardsInterface.buttonClaim"));
    EXPECT_EQ(h.prefs().getInt("LastReward", -1), 1);
    EXPECT_EQ(Profile::coin, 100);
}

// Day 6 was claimed 30 h ago, so day 7 is due. The array counts from 0 and the stored keys from 1:
// index 3 is saved as skinpv4.
TEST_F(DailyTest, SkinDayCreditsSkinProgress) {
    claimedAgo(30, 6);
    open();
    ASSERT_TRUE(h.tap("DailyRewardsInterface.buttonClaim"));
    EXPECT_EQ(Profile::skinProValue[3], 10);
    EXPECT_EQ(h.prefs().getInt("skinpv4", -1), 10);
}

// The first entry of the list is day 1, the one claimed here. Its amount of 0 leaves the number
// out of the text, writes no Mcoin key and plays only the button's click, without the reward cue.
TEST_F(DailyTest, AmountZeroAndUnknownUnitsCreditNothing) {
    open(R"({"objects": [{"template": "SoundManager"},
        {"name": "Rewards", "components": [{"type": "DailyRewards", "keepOpen": false, "rewards": [
            {"unit": "coins", "reward": 0, "sprite": "icon_coin"}, {"unit": "pebbles", "reward": 5}]}]},
        {"template": "DailyRewardsPanel"}]})");
    h.cues();
    ASSERT_TRUE(h.tap("DailyRewardsInterface.buttonClaim"));
    EXPECT_EQ(h.text("DailyRewardsInterface.textReward"), "You got coins");
    EXPECT_FALSE(h.prefs().hasKey("Mcoin"));
    EXPECT_EQ(h.cues(), std::vector<std::string>{"btnClick"});
}

// The claim button is gone after the first claim, so the second goes straight to ClaimPrize(). It
// must leave the coins at 100 and log the error.
TEST_F(DailyTest, ClaimingTwiceOnlyLogs) {
    open();
    ASSERT_TRUE(h.tap("DailyRewardsInterface.buttonClaim"));
    h.log();
    daily().ClaimPrize();
    EXPECT_EQ(Profile::coin, 100);
    auto log = h.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "error: Error! The player is trying to claim the same reward twice."),
              log.end());
}

// Loading the scene twice must leave the first DailyRewards in place, with the second panel
// working against it. If two copies handled the claim, the coins and MY_REWARD_KEY would show 200
// instead of 100.
TEST_F(DailyTest, OneSurvivorAcrossScenesCountsEachClaimOnce) {
    open();
    DailyRewards* first = &daily();
    open();  // the menu again: its copy of the component destroys itself
    EXPECT_EQ(&daily(), first);
    EXPECT_EQ(h.engine().findObjectsOfType<DailyRewards>().size(), 1u);
    // The new scene's panel is served without opening on its own a second time.
    EXPECT_FALSE(panelShown());
    showPanel();
    h.step();
    ASSERT_TRUE(h.tap("DailyRewardsInterface.buttonClaim"));
    EXPECT_EQ(h.prefs().getInt("MY_REWARD_KEY", -1), 100);
    EXPECT_EQ(Profile::coin, 100);
}

// Instance 2 adds "_2" to its calendar keys, so calendars with different ids don't overwrite each
// other's claims. The credited currency is shared and keeps its plain key, Mdiamond.
TEST_F(DailyTest, InstanceIdSuffixesEveryKey) {
    open(R"({"objects": [{"name": "Rewards", "components": [{"type": "DailyRewards", "instanceId": 2,
        "rewards": [{"unit": "diamond", "reward": 3}]}]}, {"template": "DailyRewardsPanel"}]})");
    ASSERT_TRUE(h.tap("DailyRewardsInterface.buttonClaim"));
    EXPECT_EQ(h.prefs().getInt("LastReward_2", -1), 1);
    EXPECT_TRUE(h.prefs().hasKey("LastRewardTime_2"));
    EXPECT_TRUE(h.prefs().hasKey("DebugTime_2"));
    EXPECT_FALSE(h.prefs().hasKey("LastReward"));
    EXPECT_EQ(h.prefs().getInt("Mdiamond", -1), 3);
}

// The stored text is not in the round-trip format, so it can't be parsed. The saved day 4 is then
// disregarded too: day 1 is due, not day 5.
TEST_F(DailyTest, AnUnreadableClaimTimeCountsAsNoClaim) {
    h.prefs().setString("LastRewardTime", "12/31/2025 10:00:00 PM");
    h.prefs().setInt("LastReward", 4);
    open();
    EXPECT_EQ(daily().availableReward, 1);
}

TEST_F(DailyTest, ShippedPanelHasNoDebugControls) {
    open();
    EXPECT_EQ(h.find<DailyRewardsInterface>()->panelDebug, nullptr);
    EXPECT_EQ(h.object("DailyRewardsDebug"), nullptr);
}

// The setting is made before the scene loads, so the panel comes up with its debug buttons.
// Claiming day 1 and advancing one day makes day 2 due; the reset removes LastReward, which makes
// day 1 due again.
TEST_F(DailyTest, DebugBuildControlsShiftTheCalendar) {
    h.engine().settings().set("rewardsDebugControls", true);
    open();
    ASSERT_TRUE(h.tap("DailyRewardsInterface.buttonClaim"));
    ASSERT_TRUE(h.tap("DailyRewardsInterface.buttonCloseReward"));
    showPanel();
    h.step();
    ASSERT_TRUE(h.tap("DailyRewardsInterface.buttonAdvanceDay"));
    EXPECT_EQ(daily().availableReward, 2);
    ASSERT_TRUE(h.tap("DailyRewardsInterface.buttonReset"));
    EXPECT_EQ(daily().availableReward, 1);
    EXPECT_FALSE(h.prefs().hasKey("LastReward"));
}

}  // namespace
}  // namespace puka
