// The desktop games service: a local player in games.db whose sign-in a setting can refuse,
// best scores and first unlock times kept across restarts, silence while signed out, and the
// in-game leaderboard and achievements screens.
#include <gtest/gtest.h>

#include "platform/DesktopGamesScreen.h"
#include "platform/DesktopGamesService.h"
#include "platform/PlatformTestUtil.h"
#include "services/GPGSIds.h"
#include "services/playGamesController.h"
#include "support/Harness.h"

namespace puka {
namespace {

constexpr const char* kLeaderboard = GPGSIds::leaderboard_puka_leaderboard;

class DesktopGamesTest : public ::testing::Test {
protected:
    std::unique_ptr<DesktopGamesService> open(test::Harness& h) {
        auto s = std::make_unique<DesktopGamesService>(h.engine(), dir.file(DesktopGamesService::kFileName));
        s->setCatalog(kLeaderboard, DesktopGamesService::defaultAchievements({}));
        return s;
    }
    static void signIn(DesktopGamesService& s) {
        bool result = false;
        s.signIn([&](bool ok) { result = ok; });
        ASSERT_TRUE(result);
    }
    test::TempDir dir;
};

TEST_F(DesktopGamesTest, SignInFollowsTheSetting) {
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        test::Harness h;
        h.engine().settings().set("gamesSignInSucceeds", allowed);
        auto s = open(h);
        bool reported = !allowed;
        s->signIn([&](bool ok) { reported = ok; });
        EXPECT_EQ(reported, allowed);
        EXPECT_EQ(s->isSignedIn(), allowed);
    }
    EXPECT_EQ(test::sql(dir.file("games.db"), "SELECT sign_ins FROM player"), "1");
}

TEST_F(DesktopGamesTest, BestScoresAndUnlocksSurviveARestart) {
    {
        test::Harness h;
        auto s = open(h);
        signIn(*s);
        s->reportScore(59, kLeaderboard, nullptr);
        s->reportScore(40, kLeaderboard, nullptr);  // a worse report keeps the best
        s->reportProgress(GPGSIds::achievement_play_lucky_spin, 100.0, nullptr);
        s->reportProgress(GPGSIds::achievement_use_coins, 50.0, nullptr);  // partial: not unlocked
        h.seconds(10);
        s->reportProgress(GPGSIds::achievement_play_lucky_spin, 100.0, nullptr);  // repeat keeps the first time
    }
    test::Harness h;
    auto s = open(h);
    EXPECT_EQ(s->reportedScores(), std::string(kLeaderboard) + "=59");
    EXPECT_EQ(s->unlocked(), "achievement_play_lucky_spin");
    EXPECT_EQ(s->unlockedAt().at(GPGSIds::achievement_play_lucky_spin), "2026-01-01T12:00:00");
    EXPECT_FALSE(s->isSignedIn());  // sign-in is per application run
}

TEST_F(DesktopGamesTest, NothingIsKeptOrShownWhileSignedOut) {
    test::Harness h;
    h.engine().settings().set("gamesSignInSucceeds", false);
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    auto s = open(h);
    s->signIn(nullptr);
    bool called = false;
    s->reportScore(59, kLeaderboard, [&](bool) { called = true; });
    s->reportProgress(GPGSIds::achievement_use_coins, 100.0, [&](bool) { called = true; });
    s->showLeaderboardUI();
    s->showAchievementsUI();
    h.step();
    EXPECT_FALSE(called);
    EXPECT_EQ(s->reportedScores(), "<none>");
    EXPECT_EQ(s->unlocked(), "<none>");
    EXPECT_EQ(h.find<DesktopGamesScreen>(), nullptr);
}

TEST_F(DesktopGamesTest, ScreensListTheBestTimeAndEveryAchievement) {
    test::Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    auto s = open(h);
    signIn(*s);
    s->reportScore(59, kLeaderboard, nullptr);
    s->reportProgress(GPGSIds::achievement_use_shield, 100.0, nullptr);
    s->showLeaderboardUI();
    h.step();
    auto* screen = h.find<DesktopGamesScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title->text, "Leaderboard");
    EXPECT_EQ(screen->body->text, "Best time\n\n1.   Player   59 s\n\n2026-01-01 12:00");
    EXPECT_NE(screen->body->text.find("59 s"), std::string::npos);

    s->showAchievementsUI();  // replaces the open screen
    h.step();
    auto screens = h.engine().findObjectsOfType<DesktopGamesScreen>();
    ASSERT_EQ(screens.size(), 1u);
    const std::string& body = screens[0]->body->text;
    EXPECT_NE(body.find("Unlocked: 1 / 10"), std::string::npos);
    EXPECT_NE(body.find("\u2713  Use a shield   2026-01-01 12:00"), std::string::npos);
    EXPECT_NE(body.find("\u00b7  Use coins\n"), std::string::npos);
    ASSERT_TRUE(h.press("close"));
    h.step();
    EXPECT_EQ(h.find<DesktopGamesScreen>(), nullptr);
}

TEST_F(DesktopGamesTest, ControllerReportsThroughTheDesktopService) {
    test::Harness h;
    auto s = open(h);
    h.engine().services().provide<GamesService>(s.get());
    h.engine().settings().set("leaderboardID", "CgkIp0kaTiwoEAIQAA");
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"template": "PlayGames"}]})"));
    h.step();
    EXPECT_TRUE(h.engine().log().contains("Logged in successfully"));
    playGamesController::_instance->AddScoreToLeaderboard(59.9f);
    EXPECT_EQ(s->reportedScores(), "CgkIp0kaTiwoEAIQAA=59");
}

TEST_F(DesktopGamesTest, AnUnopenableFileKeepsScoresForTheRun) {
    test::Harness h;
    DesktopGamesService s(h.engine(), dir.file("no-such-folder/games.db"));
    signIn(s);
    s.reportScore(12, kLeaderboard, nullptr);
    EXPECT_EQ(s.reportedScores(), std::string(kLeaderboard) + "=12");
}

}  // namespace
}  // namespace puka
