// End-of-run rewards: the draws and their boundaries, the nine codes' gains and keys, the
// one-claim rule, the video-doubled claim and the leaderboard report of a new best time.
#include <gtest/gtest.h>

#include <map>

#include "RunFixture.h"
#include "platform/RecordingGamesService.h"
#include "platform/RecordingRewardedVideo.h"
#include "services/AdsSettings.h"

namespace puka::test {
namespace {

// Ends staged runs and follows the reward from its draw through its display to the claim, the
// stored keys and the leaderboard score. The tests start a run with the ads and games objects in
// the scene, drop the hearts to zero, wait for the delayed reward and then press the claim buttons
// or call the controller directly. Recording services stand behind both objects, so a test picks
// the video's outcome and reads the reported scores. Profile, GameManager::getRewards and
// AdsSettings hold static state shared between runs, which is why tests set it before acting.
json adsObject() { return {{"name", "Ads"}, {"components", {{{"type", "AdsSettings"}}}}}; }
json gamesObject() { return {{"name", "PlayGames"}, {"components", {{{"type", "playGamesController"}}}}}; }

class RewardsTest : public RunTest {
protected:
    RecordingRewardedVideo video;
    RecordingGamesService games;

    void SetUp() override {
        RunTest::SetUp();
        // The services receive pointers while the fixture keeps ownership, and both are in place
        // before any test loads its scene.
        h.engine().services().provide<RewardedVideo>(&video);
        h.engine().services().provide<GamesService>(&games);
    }
    /// A run that ends at once without a new best, so the basic draw runs; then waits for it.
    void gameOver() {
        // No staged run can beat a best time this long, so the game over takes the basic draw,
        // whose codes are 7 to 9. The hearts reach zero only after the start, and the 0.6 seconds
        // cover the delay before the code is set.
        Profile::times = 1.0e6f;
        Profile::heart = 5;
        startRun({adsObject(), gamesObject()});
        Profile::heart = 0;
        h.step(1);
        ASSERT_TRUE(h.active("GameManager.panelOver"));
        h.seconds(0.6);
        ASSERT_GE(GameManager::getRewards, 7);
    }
    /// Replaces the drawn reward by `code` as its show operation would.
    void show(int code) {
        // Indexed by code - 1, so code 7 picks rewardBasic1 at index 6. Only codes 1 to 9 are
        // valid; anything else reads outside the array.
        const char* names[] = {"gachaReward1", "gachaReward2", "gachaReward3", "gachaReward4", "gachaReward5",
                               "gachaReward6", "rewardBasic1", "rewardBasic2", "rewardBasic3"};
        ASSERT_TRUE(h.engine().callMethod(gm(), names[code - 1], 0));
    }
    std::map<std::string, PrefValue> store() { return h.prefs().all(); }
};

// Expected plain gains per code: key -> amount; the doubled claim doubles each except code 5's
// diamonds. `order` is the order the claim stores the keys in.
struct CodeCase {
    int code;
    std::map<std::string, int> plain;
    // Numbers of the RewardItem objects that must be visible, in no required order.
    std::vector<int> display;
    std::vector<std::string> order;
};

// Codes 1 and 7 hold the same gains although they come from different draws. Amounts belong to the
// code and not to the key: Mgun is worth 2 in code 3 but 5 in code 9.
const CodeCase kCodes[] = {
    {1, {{"Mcoin", 10}, {"Mdiamond", 5}, {"Menergy", 2}, {"Mheart", 2}}, {0, 1, 2, 3},
     {"Mcoin", "Mdiamond", "Menergy", "Mheart"}},
    {2, {{"Mcoin", 10}, {"Mmagnet", 2}, {"Mlucky", 2}, {"skinpv3", 1}}, {0, 4, 7, 10},
     {"Mcoin", "Mmagnet", "Mlucky", "skinpv3"}},
    {3, {{"Mgun", 2}, {"Mticket", 2}, {"skinpv2", 1}, {"skinpv4", 1}}, {5, 8, 9, 11},
     {"Mgun", "Mticket", "skinpv2", "skinpv4"}},
    {4, {{"Msupport", 2}, {"skinpv5", 1}, {"skinpv6", 1}, {"skinpv7", 1}}, {6, 12, 13, 14},
     {"Msupport", "skinpv5", "skinpv6", "skinpv7"}},
    {5, {{"Mdiamond", 5}, {"skinpv8", 1}, {"skinpv9", 1}, {"skinpv10", 1}}, {1, 15, 16, 17},
     {"Mdiamond", "skinpv8", "skinpv9", "skinpv10"}},
    {6, {{"Mdiamond", 5}, {"Mlucky", 2}, {"Mticket", 2}, {"skinpv10", 1}}, {1, 7, 8, 17},
     {"Mdiamond", "Mlucky", "Mticket", "skinpv10"}},
    {7, {{"Mcoin", 10}, {"Mdiamond", 5}, {"Menergy", 2}, {"Mheart", 2}}, {0, 1, 2, 3},
     {"Mcoin", "Mdiamond", "Menergy", "Mheart"}},
    {8, {{"Mcoin", 10}, {"Mdiamond", 5}, {"Mmagnet", 2}, {"Mheart", 2}}, {0, 1, 4, 3},
     {"Mcoin", "Mdiamond", "Mmagnet", "Mheart"}},
    {9, {{"Mcoin", 10}, {"Mgun", 5}, {"Menergy", 2}, {"Mheart", 2}}, {0, 5, 2, 3},
     {"Mcoin", "Mgun", "Menergy", "Mheart"}},
};

// Works for integer keys only, since std::get throws when the stored value has another type.
int storedOr(const std::map<std::string, PrefValue>& m, const std::string& key, int fallback) {
    auto it = m.find(key);
    return it == m.end() ? fallback : std::get<std::int32_t>(it->second);
}

/// The profile's value behind a key, as a claim should have stored it.
int profileValue(const std::string& key) {
    static const std::map<std::string, int*> fields = {
        {"Mcoin", &Profile::coin},     {"Mdiamond", &Profile::diamond},     {"Menergy", &Profile::energy},
        {"Mheart", &Profile::heart},   {"Mmagnet", &Profile::magnetIvalue}, {"Mgun", &Profile::gunIvalue},
        {"Msupport", &Profile::supportIvalue}, {"Mlucky", &Profile::lucky}, {"Mticket", &Profile::ticketSpin}};
    if (auto it = fields.find(key); it != fields.end()) return *it->second;
    // What is not in the table must be a skin key: "skinpv" has six characters, so "skinpv10"
    // leaves "10" and reads index 9. Any other key would make stoi or substr throw.
    return Profile::skinProValue[std::stoi(key.substr(6)) - 1];
}

TEST_F(RewardsTest, EachCodeShowsItsDisplayAndGrantsItsGainsPlainOrDoubled) {
    for (bool doubled : {false, true}) {
        for (const CodeCase& c : kCodes) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << (doubled ? " doubled" : " plain"));
            gameOver();
            // The draw inside gameOver() has already lit its own pictures, so all 18 are hidden
            // before the code under test shows its set.
            for (int i = 0; i < 18; ++i) h.object("RewardItem" + std::to_string(i))->setActive(false);
            show(c.code);
            for (int i = 0; i < 18; ++i) {
                bool expected = std::find(c.display.begin(), c.display.end(), i) != c.display.end();
                EXPECT_EQ(h.object("RewardItem" + std::to_string(i))->activeSelf(), expected) << "element " << i;
            }
            std::map<std::string, int> before;
            for (auto& [key, _] : c.plain) before[key] = profileValue(key);
            auto storeBefore = store();
            // Records the keys in the order they are written, so a claim that stores the right
            // values in a different order, or writes a key twice, still fails.
            auto keys = keysWrittenBy([&] {
                if (doubled) {
                    video.fill = AdFill::Earn;
                    ASSERT_TRUE(h.press("claimRewardX2"));
                    // The press only starts the video; the doubled gains are credited at a check
                    // about a second later, whereas a plain claim pays within the press.
                    h.seconds(1.05);
                } else {
                    ASSERT_TRUE(h.press("claimReward"));
                }
            });
            EXPECT_EQ(keys, c.order);
            auto after = store();
            for (auto& [key, amount] : c.plain) {
                // For code 5 doubled, Mdiamond still gains 5 while each skin gains 2; for code 6
                // doubled, Mdiamond gains 10.
                int gain = doubled && !(c.code == 5 && key == "Mdiamond") ? 2 * amount : amount;
                EXPECT_EQ(profileValue(key), before[key] + gain) << key;
                // The fallback -999 cannot pass for a real amount, so a key the claim failed to
                // store is caught.
                EXPECT_EQ(storedOr(after, key, -999), profileValue(key)) << key;
            }
            for (auto& [key, value] : after)
                if (!c.plain.count(key)) {
                    // Every key outside the reward must have existed before with the same value,
                    // which rules out stray writes.
                    EXPECT_TRUE(storeBefore.count(key) && storeBefore[key] == value) << key;
                }
            EXPECT_FALSE(h.active("GameManager.btnClaimed"));
            EXPECT_TRUE(h.active("GameManager.btnHome"));
        }
    }
}

TEST_F(RewardsTest, BetterDrawTakesTheFirstThresholdStrictlyExceeded) {
    gameOver();  // only to have a controller; the draws below are run by hand
    struct Case {
        float offset1, offset2;  // thresholds 1 and 2 relative to the coming draw r
        int code;
    };
    // With r as the draw, the first case has r above r - 0.01 and gives code 1. In the second, r
    // equals threshold 1, which is not enough, and code 2 wins. In the third both are equal, so
    // the draw falls through to code 3.
    for (Case c : {Case{-0.01f, -1, 1}, Case{0, -0.01f, 2}, Case{0, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << c.offset1 << " " << c.offset2);
        // A copy of the generator foretells the next draw without advancing the engine's own. It
        // holds only while rewardEnd() draws first with this same range.
        Random peek = h.engine().random();
        float r = peek.range(0.0f, 100.1f);
        gm().rewardChance1 = r + c.offset1;
        gm().rewardChance2 = r + c.offset2;
        gm().rewardChance3 = r - 0.5f;
        // Thresholds below any possible draw: codes 4 to 6 would all match too, so getting an
        // earlier code proves that the first match wins.
        gm().rewardChance4 = gm().rewardChance5 = gm().rewardChance6 = -1;
        h.cues();
        gm().rewardEnd();
        EXPECT_EQ(h.cues(), std::vector<std::string>{"rewardPopAudio"});
        // The code is set after a delay, not inside rewardEnd().
        h.seconds(0.5);
        EXPECT_EQ(GameManager::getRewards, c.code);
    }
}

TEST_F(RewardsTest, BetterDrawMissingEveryThresholdFallsBackToTheBasicDraw) {
    gameOver();
    GameManager::getRewards = 2;  // an earlier run's code must not be what a claim pays out
    // 100.1 is the upper limit of the draw, and a threshold must be strictly exceeded, so none of
    // the six can match.
    for (float* t : {&gm().rewardChance1, &gm().rewardChance2, &gm().rewardChance3, &gm().rewardChance4,
                     &gm().rewardChance5, &gm().rewardChance6})
        *t = 100.1f;
    gm().rewardEnd();
    h.seconds(0.5);
    EXPECT_GE(GameManager::getRewards, 7);
}

TEST_F(RewardsTest, NewBestOfANewInstallationAlwaysShowsAReward) {
    startRun({adsObject(), gamesObject()});
    for (float* t : {&gm().rewardChance1, &gm().rewardChance2, &gm().rewardChance3, &gm().rewardChance4,
                     &gm().rewardChance5, &gm().rewardChance6})
        *t = 100.1f;
    // Lets some time pass, so that the run counts as a new best and goes through the better draw
    // before falling back.
    h.seconds(1.0);
    Profile::heart = 0;
    h.step(1);
    h.seconds(0.6);
    int code = GameManager::getRewards;
    ASSERT_GE(code, 7);
    int coins = Profile::coin;
    ASSERT_TRUE(h.press("claimReward"));
    EXPECT_EQ(Profile::coin, coins + 10);  // every basic reward holds 10 coins
}

TEST_F(RewardsTest, BasicDrawSplitsHalfQuarterQuarter) {
    gameOver();
    std::map<int, int> counts;
    const int draws = 800;
    for (int i = 0; i < draws; ++i) {
        gm().ranBasic();
        // Each draw has to finish its delay before the next one starts, or its code would not be
        // counted.
        h.seconds(0.5);
        ++counts[GameManager::getRewards];
    }
    // Out of 800 draws 400, 200 and 200 are expected, each within 80. The standard deviation is
    // about 14 for the half and 12 for a quarter, so chance alone will hardly ever break these
    // limits.
    EXPECT_NEAR(counts[7], draws / 2, draws / 10);
    EXPECT_NEAR(counts[8], draws / 4, draws / 10);
    EXPECT_NEAR(counts[9], draws / 4, draws / 10);
}

TEST_F(RewardsTest, ClaimBeforeTheRewardIsShownGrantsNothing) {
    GameManager::getRewards = 1;  // drawn in an earlier run
    Profile::times = 1.0e6f;
    // gameOver() is not used here because it waits until the reward is shown, and this test needs
    // the moment before.
    startRun({adsObject(), gamesObject()});
    Profile::heart = 0;
    h.step(1);
    int coins = Profile::coin;
    // The press itself succeeds, as the button is already visible, yet code 1 left from earlier
    // must not pay.
    ASSERT_TRUE(h.press("claimReward"));
    EXPECT_EQ(Profile::coin, coins);
    EXPECT_TRUE(h.active("GameManager.btnClaimed"));
    h.seconds(0.6);
    ASSERT_TRUE(h.press("claimReward"));  // the reward of this game over is claimable once shown
    EXPECT_EQ(Profile::coin, coins + 10);
}

TEST_F(RewardsTest, OneClaimPerGameOver) {
    struct Case {
        const char* name;
        bool plainFirst;
    };
    for (Case c : {Case{"plain, then earned video", true}, Case{"earned video, then plain", false}}) {
        SCOPED_TRACE(c.name);
        gameOver();
        show(1);
        int coins = Profile::coin;
        if (c.plainFirst) {
            ASSERT_TRUE(h.press("claimReward"));
            EXPECT_FALSE(h.press("claimRewardX2"));  // hidden with the claim buttons
            // The hidden button already blocks the press, so the direct call checks that the
            // controller refuses a second claim by itself.
            gm().claimRewardX2();                     // even when run directly
            h.seconds(1.1);
            EXPECT_EQ(Profile::coin, coins + 10);
        } else {
            ASSERT_TRUE(h.press("claimRewardX2"));
            h.seconds(1.1);
            EXPECT_EQ(Profile::coin, coins + 20);
            gm().claimReward();
            EXPECT_EQ(Profile::coin, coins + 20);
        }
    }
}

TEST_F(RewardsTest, PlainClaimWhileAVideoIsPendingGrantsOnlyOnce) {
    gameOver();
    show(1);
    int coins = Profile::coin;
    // Holds back the video's outcome until finish() is called, which leaves room for a plain claim
    // in between.
    video.hold = true;
    ASSERT_TRUE(h.press("claimRewardX2"));
    h.seconds(0.5);
    ASSERT_TRUE(h.press("claimReward"));
    video.finish();  // the video is earned after the plain claim
    // With the 0.5 seconds above this makes 1.1, past the point where the doubled claim looks for
    // its reward. Paying both would give 30 coins instead of 10.
    h.seconds(0.6);
    EXPECT_EQ(Profile::coin, coins + 10);
    EXPECT_FALSE(AdsSettings::REWAREDS);
}

TEST_F(RewardsTest, DoubledClaimDependsOnTheVideoOutcome) {
    struct Case {
        AdFill fill;
        int gain;
        bool claimed;
    };
    // Code 1 holds 10 coins, so an earned video pays 20. A skipped video and one that could not be
    // filled both pay nothing and leave the claim open.
    for (Case c : {Case{AdFill::Earn, 20, true}, Case{AdFill::Skip, 0, false}, Case{AdFill::None, 0, false}}) {
        SCOPED_TRACE(static_cast<int>(c.fill));
        gameOver();
        show(1);
        int coins = Profile::coin;
        video.fill = c.fill;
        ASSERT_TRUE(h.press("claimRewardX2"));
        EXPECT_EQ(AdsSettings::dataReward, 2);
        h.seconds(1.1);
        EXPECT_EQ(Profile::coin, coins + c.gain);
        // btnClaimed is visible as long as the reward can still be claimed, hence the negation.
        EXPECT_EQ(h.active("GameManager.btnClaimed"), !c.claimed);
        EXPECT_FALSE(AdsSettings::REWAREDS);
    }
}

TEST_F(RewardsTest, LateRewardNoticeFromAnEarlierVideoDoesNotPayForANewClaim) {
    gameOver();
    show(1);
    // Set before the press: the skipped video never raises the flag, so a payout could only come
    // from this stale value, which the new claim has to discard.
    AdsSettings::REWAREDS = true;  // a notice that arrived after an earlier check
    int coins = Profile::coin;
    video.fill = AdFill::Skip;
    ASSERT_TRUE(h.press("claimRewardX2"));
    h.seconds(1.1);
    EXPECT_EQ(Profile::coin, coins);
    EXPECT_TRUE(h.active("GameManager.btnClaimed"));
}

TEST_F(RewardsTest, NewBestTimeIsReportedInWholeSeconds) {
    struct Case {
        float seconds;
        std::int64_t score;
    };
    // Fractions are cut off, not rounded: 59.9 seconds report 59, and 0.4 reports 0 but is still
    // reported.
    for (Case c : {Case{59.9f, 59}, Case{0.4f, 0}}) {
        SCOPED_TRACE(c.seconds);
        games.scores.clear();
        // With the best at zero, any positive length is a new best, even the run of 0.4 seconds.
        Profile::times = 0;
        Profile::heart = 5;
        startRun({adsObject(), gamesObject()});
        // Stage a run of the given length ending in the next frame.
        gm().startTime = static_cast<float>(h.engine().time().time + 1.0 / 60.0) - c.seconds;
        Profile::heart = 0;
        h.step(1);
        ASSERT_EQ(games.scores.size(), 1u);
        EXPECT_EQ(games.scores[0].second, c.score);
    }
}

TEST_F(RewardsTest, NothingIsReportedWhileSignedOut) {
    // Set before the scene loads, so the sign-in attempted by the run's games object already
    // fails.
    games.signInSucceeds = false;
    Profile::times = 0;
    startRun({adsObject(), gamesObject()});
    h.seconds(1.0);
    Profile::heart = 0;
    h.step(1);
    // The new best is still kept in the profile; only the report is left out.
    EXPECT_GT(Profile::times, 0.0f);
    EXPECT_TRUE(games.scores.empty());
    // Stricter than an empty score list: the service must not even be called while signed out.
    EXPECT_EQ(games.callsWhileSignedOut, 0);
}

}  // namespace
}  // namespace puka::test
