// playGamesController against the recording games service: one live object, one sign-in per
// application run, score truncation, the ten unlocks, and silence while signed out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/RecordingGamesService.h"
#include "services/GPGSIds.h"
#include "services/playGamesController.h"
#include "support/Harness.h"

namespace puka {
namespace {

constexpr const char* kTwoCopies = R"({"objects": [
    {"template": "PlayGames", "name": "PlayGamesA"},
    {"template": "PlayGames", "name": "PlayGamesB"}]})";
constexpr const char* kOneCopy = R"({"objects": [{"template": "PlayGames"}]})";

// boot() is called by each test instead of from SetUp, so a test can change settings, or choose
// the sign-in result, before the controller exists.
class PlayGamesTest : public ::testing::Test {
protected:
    // The order matters: the sign-in result and the service must be set before the load, because
    // the controller signs in by itself as the scene starts.
    void boot(bool signInSucceeds = true) {
        games.signInSucceeds = signInSucceeds;
        h.engine().services().provide<GamesService>(&games);
        ASSERT_TRUE(h.loadJson(kOneCopy));
        h.step();
    }
    playGamesController& live() { return *playGamesController::_instance.get(); }

    test::Harness h;
    RecordingGamesService games;
};

// Covers both ways a second copy can appear: a sibling in the same scene, and a copy brought in by
// a later scene.
TEST_F(PlayGamesTest, FirstCopySurvivesAndSignsInOnceAcrossScenes) {
    h.engine().services().provide<GamesService>(&games);
    ASSERT_TRUE(h.loadJson(kTwoCopies, "First"));
    h.step(2);
    ASSERT_NE(playGamesController::_instance.get(), nullptr);
    EXPECT_EQ(playGamesController::_instance->gameObject().name, "PlayGamesA");
    EXPECT_EQ(h.engine().findObjectsOfType<playGamesController>().size(), 1u);

    ASSERT_TRUE(h.loadJson(kOneCopy, "Second"));  // every scene carries its own copy
    h.step(2);
    EXPECT_EQ(h.engine().findObjectsOfType<playGamesController>().size(), 1u);
    EXPECT_EQ(playGamesController::_instance->gameObject().name, "PlayGamesA");
    // Still one after three copies were loaded, so neither PlayGamesB nor the copy in "Second" got
    // as far as starting the service.
    EXPECT_EQ(games.signInCalls, 1);
    EXPECT_EQ(games.initializeCalls, 1);
    EXPECT_EQ(games.activateCalls, 1);
    EXPECT_TRUE(games.debugLog);
    EXPECT_EQ(playGamesController::platform, &games);
}

TEST_F(PlayGamesTest, SignInLogsItsOutcomeOnly) {
    for (bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        // Sign-in happens once per run, so each outcome needs its own harness and service; the
        // fixture's members are not used here.
        test::Harness run;  // a new application run
        RecordingGamesService service;
        service.signInSucceeds = succeeds;
        run.engine().services().provide<GamesService>(&service);
        ASSERT_TRUE(run.loadJson(kOneCopy));
        run.step();
        auto lines = run.log();
        int hits = 0;
        // The comparison is evaluated first and adds 0 or 1, so `hits` totals both messages.
        // Exactly one hit, together with the check for the expected text, rules out the opposite
        // message.
        for (const auto& l : lines) hits += l == "Logged in successfully" || l == "Login Failed";
        EXPECT_EQ(hits, 1);
        EXPECT_TRUE(run.engine().log().contains(succeeds ? "Logged in successfully" : "Login Failed"));
    }
}

// The fraction is dropped, not rounded: 59.9 reports 59. 3.0e9 lies above 2147483647, where
// converting a float to a 32-bit integer is undefined, so the limit is reported. NaN makes every
// ordering comparison false, which a plain range check would not catch, so it has its own row and
// must give 0.
TEST_F(PlayGamesTest, ScoresAreWholeSecondsTruncatedTowardsZero) {
    boot();
    struct Case {
        float seconds;
        std::int64_t reported;
    } cases[] = {
        {59.9f, 59}, {0.4f, 0}, {0.0f, 0}, {60.0f, 60}, {1234.99f, 1234},
        {16777216.0f, 16777216},                                   // beyond float's exact integers
        {3.0e9f, std::numeric_limits<std::int32_t>::max()},          // out of 32-bit range: clamped, not UB
        {std::nanf(""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        games.scores.clear();
        live().AddScoreToLeaderboard(c.seconds);
        ASSERT_EQ(games.scores.size(), 1u);
        EXPECT_EQ(games.scores[0].first, live().leaderboardID);
        EXPECT_EQ(games.scores[0].second, c.reported);
    }
    // Checked at compile time; decltype does not run the call. The result type stays 64-bit even
    // though the values are limited to the 32-bit range.
    static_assert(std::is_same_v<decltype(playGamesController::leaderboardScore(0.0f)), std::int64_t>);
}

// The position in `ops` is the index into both the configured list and GPGSIds::achievements, so
// the three must keep the same order.
TEST_F(PlayGamesTest, EachUnlockReportsFullProgressForItsAchievement) {
    boot();
    const char* ops[10] = {"UnlockAchieveCoins",  "UnlockAchieveDiamond", "UnlockAchieveSpin",   "UnlockAchieveBox",
                           "UnlockAchieveEnergy", "UnlockAchieveHeart",   "UnlockAchieveShield", "UnlockAchieveMagnet",
                           "UnlockAchieveGunner", "UnlockAchieveSupport"};
    std::vector<std::string> configured = h.engine().settings().getStringList("achievementIDs");
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(ops[i]);
        games.progress.clear();
        ASSERT_TRUE(h.engine().callMethod(live(), ops[i], 0));
        ASSERT_EQ(games.progress.size(), 1u);
        // The choice is made per index, not per list: with two configured ids, indexes 0 and 1 use
        // them and 2 to 9 use the constants.
        std::string expected = i < static_cast<int>(configured.size()) ? configured[i] : GPGSIds::achievements[i];
        EXPECT_EQ(games.progress[0].first, expected);
        EXPECT_DOUBLE_EQ(games.progress[0].second, 100.0);
    }
    // A repeat is reported again; the service decides what it means.
    games.progress.clear();
    live().UnlockAchieveSpin();
    live().UnlockAchieveSpin();
    EXPECT_EQ(games.progress.size(), 2u);
}

TEST_F(PlayGamesTest, IdentifiersComeFromSettingsThenGPGSIds) {
    // Settings are written before boot() because the controller takes its identifiers from them
    // while starting.
    h.engine().settings().set("leaderboardID", "LB_FROM_SETTINGS_1");
    h.engine().settings().set("achievementIDs", nlohmann::json::array({"A1", "A2"}));
    boot();
    EXPECT_EQ(live().leaderboardID, "LB_FROM_SETTINGS_1");
    // The field without a suffix is index 0 and the suffix is the index from there on, so
    // achievementID1 is the second entry and achievementID9 the tenth.
    EXPECT_EQ(live().achievementID, "A1");
    EXPECT_EQ(live().achievementID1, "A2");
    EXPECT_EQ(live().achievementID2, GPGSIds::achievement_play_lucky_spin);  // the list is short: fallback
    EXPECT_EQ(live().achievementID9, GPGSIds::achievement_use_air_support);
}

TEST_F(PlayGamesTest, NothingReachesTheServiceWhileSignedOut) {
    // The failed sign-in leaves the service registered, so what holds the calls back is the
    // signed-out state and not a missing service.
    boot(/*signInSucceeds=*/false);
    live().AddScoreToLeaderboard(59.9f);
    live().UnlockAchieveSpin();  // quest 3 claimed while signed out
    live().ShowLeaderboard();
    live().ShowAchievements();
    EXPECT_EQ(games.callsWhileSignedOut, 0);  // the controller asked first and sent nothing
    // Signing in later (by the service itself) does not replay what was dropped.
    games.signInSucceeds = true;
    // Signs in on the service directly, bypassing the controller. The five frames that follow give
    // anything queued a chance to be sent.
    games.signIn(nullptr);
    h.step(5);
    EXPECT_TRUE(games.scores.empty());
    EXPECT_TRUE(games.progress.empty());
    // Neither count can be negative, so a sum of zero means that neither screen was opened.
    EXPECT_EQ(games.leaderboardShown + games.achievementsShown, 0);
}

TEST_F(PlayGamesTest, ScreensOpenWhenSignedIn) {
    boot();
    ASSERT_TRUE(h.engine().callMethod(live(), "ShowLeaderboard", 0));
    ASSERT_TRUE(h.engine().callMethod(live(), "ShowAchievements", 0));
    EXPECT_EQ(games.leaderboardShown, 1);
    EXPECT_EQ(games.achievementsShown, 1);
}

TEST(PlayGamesWithoutService, EveryCallIsANoOp) {
    test::Harness h;
    ASSERT_TRUE(h.loadJson(kOneCopy));
    h.step();
    ASSERT_NE(playGamesController::_instance.get(), nullptr);
    // `platform` is static, so null here also means that no pointer stayed behind from an earlier
    // test in the same process.
    EXPECT_EQ(playGamesController::platform, nullptr);
    playGamesController::_instance->AddScoreToLeaderboard(10.0f);
    playGamesController::_instance->ShowAchievements();
    // Without a service no sign-in is attempted, so there is no failure to log either.
    EXPECT_FALSE(h.engine().log().contains("Login Failed"));
}

}  // namespace
}  // namespace puka
