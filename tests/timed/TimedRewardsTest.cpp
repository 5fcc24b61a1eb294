// The timed gift: a fixed gift, a random one, one picked from the list, the countdown and the
// moment it opens, waits of days, and the stored start of the wait.
#include <gtest/gtest.h>

#include "platform/RecordingNotifications.h"
#include "profile/Profile.h"
#include "support/Harness.h"
#include "engine/TimeText.h"
#include "timed/TimedRewards.h"
#include "timed/TimedRewardsInterface.h"

namespace puka {
namespace {

// Plays the timed gift through its panel on a fake clock: a test stores when the wait began, loads
// a scene, taps buttons, and then checks the balance, the stored values, the sound cues and the
// scheduled reminders. The start of the wait has to be stored before the scene opens, because the
// gift works out its remaining time from it. The scenes built here differ only in the gift
// component, which decides whether a claim pays directly or draws at random.
std::string sceneWith(const std::string& timedComponent) {
    return R"({"objects": [{"template": "SoundManager"}, {"template": "NotifController"},
        {"name": "Gift", "components": [)" + timedComponent + R"(, {"type": "IntegrationTimedRewards"}]},
        {"template": "TimedRewardsPanel"}]})";
}
// No wait length is given, so the component's default of one hour applies, which the 3600 s
// figures in the tests rely on.
const std::string kOneGift = sceneWith(R"({"type": "TimedRewards", "rewards": [{"unit": "coin", "reward": 50}]})");
// The three amounts differ, so the coin balance alone tells which gift was drawn.
const std::string kRandom = sceneWith(R"({"type": "TimedRewards", "isRewardRandom": true, "rewards": [
    {"unit": "coin", "reward": 10}, {"unit": "coin", "reward": 20}, {"unit": "coin", "reward": 30}]})");
// Takes the gift from its template instead of an inline component; with this list, a claim opens a
// panel to pick from.
const std::string kShipped = R"({"objects": [{"template": "SoundManager"}, {"template": "NotifController"},
    {"template": "TimedRewards"}, {"template": "TimedRewardsPanel"}]})";

// The notifications read the harness clock, so the harness must be declared, and thus constructed,
// before them.
class TimedTest : public ::testing::Test {
protected:
    TimedTest() : notes(&h.clock) {
        h.engine().services().provide<LocalNotifications>(&notes);
        // Profile values are static and outlive a test; loading them from this test's own store
        // clears what an earlier test left.
        Profile::load(h.prefs());
    }
    // A negative argument puts the start in the future, as after a clock was set back.
    void waitedSince(double secondsAgo) {
        h.prefs().setString("TimedRewardsTime", timetext::formatRoundTrip(h.clock.now().addSeconds(-secondsAgo)));
    }
    // A failed assertion here leaves only this helper, not the calling test. The two frames let
    // the gift and its panel settle before anything is checked.
    void open(const std::string& scene) {
        ASSERT_TRUE(h.loadJson(scene, "Menu"));
        h.step(2);
    }
    // Valid only once a scene with the gift is loaded, since the instance is dereferenced
    // unchecked.
    TimedRewards& timed() { return *TimedRewards::GetInstance(); }
    bool panelShown() { return h.object("TimedRewardsPanel")->activeInHierarchy(); }

    test::Harness h;
    RecordingNotifications notes;
};

TEST_F(TimedTest, OneGiftIsClaimedDirectlyWithoutCueOrReminder) {
    waitedSince(2 * 3600);
    open(kOneGift);
    EXPECT_TRUE(panelShown());  // a gift is waiting
    EXPECT_EQ(h.text("TimedRewardsInterface.textInfo"), "CLAIM");
    EXPECT_TRUE(h.interactable("TimedRewardsInterface.buttonClaim"));
    // Drops the cues gathered while opening, so that the later check sees only those of the tap.
    h.cues();
    ASSERT_TRUE(h.tap("TimedRewardsInterface.buttonClaim"));
    EXPECT_EQ(Profile::coin, 50);
    EXPECT_EQ(h.prefs().getInt("Mcoin", -1), 50);
    EXPECT_EQ(h.prefs().getInt("MY_REWARD_KEY", -1), 50);
    EXPECT_EQ(h.cues(), std::vector<std::string>{"rewardPopAudio"});
    EXPECT_TRUE(notes.scheduled.empty());
    EXPECT_EQ(h.text("TimedRewardsInterface.textReward"), "You got 50 coins");
    EXPECT_FALSE(h.interactable("TimedRewardsInterface.buttonClaim"));
    // The countdown text is refreshed by a frame; just under 3600 s remain, and the part second is
    // cut off.
    h.step();
    EXPECT_EQ(h.text("TimedRewardsInterface.textInfo"), "00:59:59");
}

TEST_F(TimedTest, ClaimShowsAgainAfterMaxTime) {
    waitedSince(2 * 3600);
    open(kOneGift);
    ASSERT_TRUE(h.tap("TimedRewardsInterface.buttonClaim"));
    auto claimedAt = timetext::parseRoundTrip(h.prefs().getString("TimedRewardsTime"), 0);
    ASSERT_TRUE(claimedAt);
    // The tolerance leaves room for one frame of 1/60 s, about 0.017.
    EXPECT_LT(std::abs(claimedAt->secondsSince(h.clock.now())), 0.02);  // the new wait starts at the claim
    // Stops two frames short of the hour. The first step leaves a fraction of a second, shown as
    // 00:00:00 with the button still disabled; the second step uses it up and opens the gift.
    h.clock.advance(3600 - 2.0 / 60);
    h.step();
    EXPECT_EQ(h.text("TimedRewardsInterface.textInfo"), "00:00:00");
    EXPECT_FALSE(h.interactable("TimedRewardsInterface.buttonClaim"));
    h.step();
    EXPECT_EQ(h.text("TimedRewardsInterface.textInfo"), "CLAIM");
    EXPECT_TRUE(h.interactable("TimedRewardsInterface.buttonClaim"));
}

TEST_F(TimedTest, RandomGiftPlaysTheCueAndSchedulesTheReminder) {
    waitedSince(3600);
    open(kRandom);
    h.cues();
    ASSERT_TRUE(h.tap("TimedRewardsInterface.buttonClaim"));
    EXPECT_TRUE(Profile::coin == 10 || Profile::coin == 20 || Profile::coin == 30) << Profile::coin;
    EXPECT_EQ(h.cues(), (std::vector<std::string>{"btnClick", "rewardPopAudio"}));
    ASSERT_EQ(notes.scheduled.size(), 1u);
    EXPECT_EQ(notes.scheduled[0].title, "Gift Reward");
    // The reminder comes after 7200 s, twice the one-hour wait used by the other scenes.
    EXPECT_DOUBLE_EQ(notes.scheduled[0].delaySeconds, 2 * 3600.0);
}

TEST_F(TimedTest, TheListCanBeClosedAndAGiftPicked) {
    waitedSince(3600);
    open(kShipped);
    ASSERT_TRUE(h.tap("TimedRewardsInterface.buttonClaim"));
    EXPECT_TRUE(h.active("TimedRewardsInterface.panelAvailableRewards"));
    // Closing the list must not use up the gift: the button stays enabled, no new wait begins, and
    // the next tap can open the list again.
    ASSERT_TRUE(h.tap("TimedRewardsInterface.buttonCloseAvailable"));
    EXPECT_FALSE(h.active("TimedRewardsInterface.panelAvailableRewards"));
    EXPECT_TRUE(h.interactable("TimedRewardsInterface.buttonClaim"));
    EXPECT_TRUE(timed().canClaim);

    ASSERT_TRUE(h.tap("TimedRewardsInterface.buttonClaim"));
    int hearts = Profile::heart;
    // The index counts from zero, so this is the third gift in the template's list.
    ASSERT_TRUE(h.tap("TimedRewardsInterface.rewardsUI[2]"));  // the heart
    EXPECT_EQ(Profile::heart, hearts + 1);
    EXPECT_EQ(h.prefs().getInt("Mheart", -1), hearts + 1);
    EXPECT_FALSE(h.active("TimedRewardsInterface.panelAvailableRewards"));
    EXPECT_TRUE(notes.scheduled.empty());  // a picked gift schedules no reminder
    EXPECT_FALSE(timed().canClaim);
}

// The unit must match exactly: "coin" pays, while "coins", the word the daily reward uses, is
// announced in the panel but neither added to the balance nor stored.
TEST_F(TimedTest, ADailyUnitWordCreditsNothing) {
    waitedSince(3600);
    open(sceneWith(R"({"type": "TimedRewards", "rewards": [{"unit": "coins", "reward": 500}]})"));
    ASSERT_TRUE(h.tap("TimedRewardsInterface.buttonClaim"));
    EXPECT_EQ(h.text("TimedRewardsInterface.textReward"), "You got 500 coins");
    EXPECT_EQ(Profile::coin, 0);
    EXPECT_FALSE(h.prefs().hasKey("Mcoin"));
}

TEST_F(TimedTest, FirstLaunchStartsAWaitAndStoresIt) {
    open(kOneGift);
    EXPECT_FALSE(timed().canClaim);
    EXPECT_FALSE(panelShown());
    auto start = timetext::parseRoundTrip(h.prefs().getString("TimedRewardsTime"), 0);
    ASSERT_TRUE(start);
    // Measured against the stored start instead of a fixed number, because frames have already
    // passed since the wait began.
    EXPECT_NEAR(timed().timer, 3600 - h.clock.now().secondsSince(*start), 1e-3);
}

TEST_F(TimedTest, AClockSetBackNeverStretchesTheWait) {
    // Plain subtraction would give 3600 + 18000 s, a six-hour wait. The upper bound rules that
    // out, and the lower one rules out a gift that opens almost at once.
    waitedSince(-5 * 3600);  // the stored start lies in the future
    open(kOneGift);
    EXPECT_LE(timed().timer, 3600.0);
    EXPECT_GT(timed().timer, 3590.0);
}

TEST_F(TimedTest, ReturningFromTheBackgroundCatchesUp) {
    open(kOneGift);
    ASSERT_FALSE(timed().canClaim);
    h.engine().setSuspended(true);
    h.clock.advance(2 * 3600);
    // No frame is stepped afterwards, so resuming itself must recompute the wait; two hours have
    // passed against a wait of one.
    h.engine().setSuspended(false);
    EXPECT_TRUE(timed().canClaim);
}

TEST_F(TimedTest, ClaimingWhenNothingIsDueChangesNothing) {
    open(kOneGift);
    // Calls the claim directly, so the refusal comes from the gift itself and not from a disabled
    // button.
    EXPECT_FALSE(timed().ClaimReward(0));
    EXPECT_EQ(Profile::coin, 0);
}

TEST(TimedFormat, WaitsOfDaysShowTheDayCount) {
    test::Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "Gift", "components": [{"type": "TimedRewards"}]}]})"));
    h.step();
    TimedRewards& t = *TimedRewards::GetInstance();
    // Setting the timer by hand tests the formatting alone. Part seconds are cut off, the day
    // count appears from exactly 86400 s, one day takes the singular, and a negative rest shows as
    // zero.
    struct Case { double timer; const char* text; } cases[] = {
        {3599.99, "00:59:59"}, {23 * 3600 + 59 * 60 + 59.5, "23:59:59"}, {86400, "1 day 00:00:00"},
        {2 * 86400 + 3 * 3600 + 4 * 60 + 5, "2 days 03:04:05"}, {-3, "00:00:00"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        t.timer = c.timer;
        EXPECT_EQ(t.GetFormattedTime(), c.text);
    }
    // The day words follow the player's language.
    ASSERT_TRUE(h.engine().localization().setLanguage("id"));
    // 172805 s is two days and five seconds. The new language applies on the next call, and
    // Indonesian uses the same word for one day and for several.
    t.timer = 2 * 86400 + 5;
    EXPECT_EQ(t.GetFormattedTime(), "2 hari 00:00:05");
    t.timer = 86400;
    EXPECT_EQ(t.GetFormattedTime(), "1 hari 00:00:00");
}

}  // namespace
}  // namespace puka
