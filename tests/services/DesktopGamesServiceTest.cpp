// The desktop games service: a local player in games.db whose sign-in a setting can refuse,
// best scores and first unlock times kept across restarts, silence while signed out, and the
// in-game leaderboard and achievements screens.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/DesktopGamesScreen.h"
#include "platform/DesktopGamesService.h"
#include "platform/PlatformTestUtil.h"
#include "services/GPGSIds.h"
#include "services/playGamesController.h"
#include "support/Harness.h"

namespace puka {
namespace {

// The tests run the games service against a real database file in a temporary folder, each over a
// fresh engine harness. Reports go in through the service's own calls and come back through its
// summary strings, the screen objects found in the engine, or raw SQL on the file. Scores and
// unlocks count only after a successful sign-in, so a test signs in before it reports. A screen is
// looked up after one stepped frame, and looked up again whenever another one has been opened.
constexpr const char* kLeaderboard = GPGSIds::leaderboard_puka_leaderboard;

class DesktopGamesTest : public ::testing::Test {
protected:
    // Uses the same file name in `dir` each time, so a second service opened in one test reads
    // what the first one stored. Tests declare the harness before the service, so the service is
    // destroyed before the engine it was built with.
    std::unique_ptr<DesktopGamesService> open(test::Harness& h) {
        auto s = std::make_unique<DesktopGamesService>(h.engine(), dir.file(DesktopGamesService::kFileName));
        s->setCatalog(kLeaderboard, DesktopGamesService::defaultAchievements({}));
        return s;
    }
    // The result is checked right after the call, so the service has to answer before signIn()
    // returns. ASSERT_TRUE leaves only this helper: on a failure the test is marked failed but
    // goes on running.
    static void signIn(DesktopGamesService& s) {
        bool result = false;
        s.signIn([&](bool ok) { result = ok; });
        ASSERT_TRUE(result);
    }
    // GoogleTest builds a new fixture for each test, so no scores pass from one test to the next,
    // while the harnesses inside one test share the folder.
    test::TempDir dir;
};

TEST_F(DesktopGamesTest, SignInFollowsTheSetting) {
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        test::Harness h;
        h.engine().settings().set("gamesSignInSucceeds", allowed);
        auto s = open(h);
        // Starts as the opposite of the expected answer, so a callback that never runs fails the
        // check.
        bool reported = !allowed;
        s->signIn([&](bool ok) { reported = ok; });
        EXPECT_EQ(reported, allowed);
        EXPECT_EQ(s->isSignedIn(), allowed);
    }
    // Both rounds used this file: the allowed one counted 1 and the refused one nothing, so a
    // total of 2 would mean that refusals are counted.
    EXPECT_EQ(test::sql(dir.file("games.db"), "SELECT sign_ins FROM player"), "1");
}

TEST_F(DesktopGamesTest, BestScoresAndUnlocksSurviveARestart) {
    {
        // This scope is the first run of the application. Leaving it destroys the service and the
        // harness, so the second pair below knows only what the file holds.
        test::Harness h;
        auto s = open(h);
        signIn(*s);
        // The better score goes first: a service that simply kept the latest report would end at
        // 40.
        s->reportScore(59, kLeaderboard, nullptr);
        s->reportScore(40, kLeaderboard, nullptr);  // a worse report keeps the best
        s->reportProgress(GPGSIds::achievement_play_lucky_spin, 100.0, nullptr);
        s->reportProgress(GPGSIds::achievement_use_coins, 50.0, nullptr);  // partial: not unlocked
        // Lets time pass after the unlock, so a repeat that rewrote it would store a later time
        // than the 12:00:00 expected below.
        h.seconds(10);
        // The menu reports every claimed quest again at each load: a repeat keeps the first time
        // and writes nothing (the file's change counter would move with any commit).
        const std::string stored = test::readFile(dir.file(DesktopGamesService::kFileName));
        s->reportProgress(GPGSIds::achievement_play_lucky_spin, 100.0, nullptr);
        EXPECT_EQ(test::readFile(dir.file(DesktopGamesService::kFileName)), stored);
    }
    test::Harness h;
    auto s = open(h);
    EXPECT_EQ(s->reportedScores(), std::string(kLeaderboard) + "=59");
    EXPECT_EQ(s->unlocked(), "achievement_play_lucky_spin");
    // at() throws when the unlock was lost, which also fails the test.
    EXPECT_EQ(s->unlockedAt().at(GPGSIds::achievement_play_lucky_spin), "2026-01-01T12:00:00");
    EXPECT_FALSE(s->isSignedIn());  // sign-in is per application run
}

TEST_F(DesktopGamesTest, NothingIsKeptOrShownWhileSignedOut) {
    test::Harness h;
    h.engine().settings().set("gamesSignInSucceeds", false);
    // The same empty scene lets the screens open in the other tests, so a missing screen here
    // comes from the refused sign-in.
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    auto s = open(h);
    s->signIn(nullptr);
    bool called = false;
    // The callback ignores its argument: a report made while signed out gets no answer at all, not
    // even a false one.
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
    // The score is shown as seconds and the time of the report to the minute.
    EXPECT_EQ(screen->body->text, "Best time\n\n1.   Player   59 s\n\n2026-01-01 12:00");
    EXPECT_NE(screen->body->text.find("59 s"), std::string::npos);

    s->showAchievementsUI();  // replaces the open screen
    h.step();
    // `screen` belonged to the replaced screen and must not be read any more, so the objects are
    // searched again; the size check shows that the old one is gone.
    auto screens = h.engine().findObjectsOfType<DesktopGamesScreen>();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0]->title->text, "Achievements");
    EXPECT_EQ(screens[0]->body->text, "Unlocked: 1 / 10");
    ASSERT_EQ(screens[0]->rows.size(), 10u);
    // True only if the tap landed on the close button itself.
    ASSERT_TRUE(h.press("close"));
    h.step();
    EXPECT_EQ(h.find<DesktopGamesScreen>(), nullptr);
}

// Every row of the achievements screen, as the template wires it.
struct ShownRow {
    bool active, locked, unlocked;
    std::string back, badge, icon, title, detail, date;
};

// The braces fill ShownRow by position, so the order here must stay that of its fields: three
// flags, three sprite names, three texts. The parts at `i` must exist, which openAchievements()
// checks beforehand.
ShownRow shownRow(const DesktopGamesScreen& screen, std::size_t i) {
    return {screen.rows[i]->activeSelf(),       screen.rowLocked[i]->activeSelf(),
            screen.rowUnlocked[i]->activeSelf(), screen.rowBack[i]->sprite.name,
            screen.rowBadge[i]->sprite.name,    screen.rowIcon[i]->sprite.name,
            screen.rowTitle[i]->text,           screen.rowDetail[i]->text,
            screen.rowDate[i]->text};
}

// Returns null when no screen appeared, so callers assert on the pointer. The wiring checks are
// EXPECTs: a missing part is reported, yet the screen is still returned. The pointer is good only
// until the screen is replaced or closed.
DesktopGamesScreen* openAchievements(test::Harness& h, DesktopGamesService& s) {
    s.showAchievementsUI();
    h.step();
    auto* screen = h.find<DesktopGamesScreen>();
    if (!screen) return nullptr;
    // Each row has all its parts: a part the template fails to name would silently stay blank.
    auto wired = [&](const auto& parts) {
        // The part lists run parallel to `rows`: index i has to mean the same row in each of them.
        EXPECT_EQ(parts.size(), screen->rows.size());
        for (const auto* part : parts) EXPECT_NE(part, nullptr);
    };
    wired(screen->rows);
    wired(screen->rowLocked);
    wired(screen->rowUnlocked);
    wired(screen->rowBack);
    wired(screen->rowBadge);
    wired(screen->rowIcon);
    wired(screen->rowTitle);
    wired(screen->rowDetail);
    wired(screen->rowDate);
    return screen;
}

TEST_F(DesktopGamesTest, AchievementsScreenShowsEachOneLockedOrUnlockedWithItsDay) {
    test::Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    auto s = open(h);
    signIn(*s);
    s->reportProgress(GPGSIds::achievement_play_lucky_spin, 100.0, nullptr);
    // Two days after 2026-01-01 is 2026-01-03, the day expected for the second unlock.
    h.clock.advance(2 * 24 * 3600.0);
    s->reportProgress(GPGSIds::achievement_use_air_support, 100.0, nullptr);
    s->reportProgress(GPGSIds::achievement_use_coins, 99.0, nullptr);  // nearly there is still locked
    auto* screen = openAchievements(h, *s);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->rows.size(), 10u);
    EXPECT_EQ(screen->body->text, "Unlocked: 2 / 10");

    struct Expected {
        const char* title;
        const char* detail;
        const char* icon;
        const char* date;  // empty while locked
    };
    // Rows are matched by index, so this list has to keep the order of the default catalog.
    const Expected expected[10] = {
        {"Use coins", "Spend 10,000 coins in the shop", "icon_coin", ""},
        {"Use diamonds", "Spend 10,000 diamonds in the shop", "icon_diamond", ""},
        {"Play the lucky spin", "Spin the lucky wheel 10 times", "icon_spin", "2026-01-01"},
        {"Open a lucky box", "Open 10 lucky boxes", "icon_box", ""},
        {"Use energy", "Start 50 runs", "icon_energy", ""},
        {"Save hearts", "Hold 30 hearts", "icon_heart", ""},
        {"Use a shield", "Use a shield in a run", "icon_shield", ""},
        {"Use the magnet", "Use a magnet in a run", "icon_magnet", ""},
        {"Use the gun", "Use the gun in a run", "icon_gun", ""},
        {"Call the air support", "Call an air support in a run", "icon_support", "2026-01-03"},
    };
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(expected[i].title);
        ShownRow row = shownRow(*screen, i);
        // The date doubles as the expected state: a day means unlocked, and the flags, sprites and
        // fading below are all checked against it.
        bool unlocked = *expected[i].date != '\0';
        EXPECT_TRUE(row.active);
        EXPECT_EQ(row.title, expected[i].title);
        EXPECT_EQ(row.detail, expected[i].detail);
        EXPECT_EQ(row.icon, expected[i].icon);
        EXPECT_EQ(row.unlocked, unlocked) << "the check and the day";
        EXPECT_EQ(row.locked, !unlocked) << "the lock";
        EXPECT_EQ(row.date, expected[i].date);
        EXPECT_EQ(row.back, unlocked ? "ach_row" : "ach_row_locked");
        EXPECT_EQ(row.badge, unlocked ? "ach_badge" : "ach_badge_locked");
        // An unlocked icon has to be fully opaque, at alpha 255; for a locked one any lower value
        // passes.
        EXPECT_EQ(screen->rowIcon[i]->color.a < 255, !unlocked) << "a locked one's icon is faded";
        for (const std::string& sprite : {row.back, row.badge, row.icon})
            EXPECT_TRUE(std::filesystem::exists(std::string(PUKA_TEST_ASSETS) + "/sprites/" + sprite + ".svg"))
                << sprite << " is drawn but has no picture";
    }
    // The same screen opened again after a language change speaks that language.
    ASSERT_TRUE(h.engine().localization().setLanguage("id").ok());
    screen = openAchievements(h, *s);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title->text, "Pencapaian");
    EXPECT_EQ(screen->body->text, "Terbuka: 2 / 10");
    EXPECT_EQ(shownRow(*screen, 2).title, "Mainkan roda untung");
    EXPECT_EQ(shownRow(*screen, 2).detail, "Putar roda untung 10 kali");
}

TEST_F(DesktopGamesTest, AchievementsScreenHidesTheRowsBeyondTheCatalog) {
    test::Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    auto s = open(h);
    auto three = DesktopGamesService::defaultAchievements({});
    three.resize(3);
    // Replaces the ten entries that open() installed with the first three of them.
    s->setCatalog(kLeaderboard, three);
    signIn(*s);
    s->reportProgress(three[1].id, 100.0, nullptr);
    // An unlock kept from a larger catalog has no row and does not count.
    s->reportProgress(GPGSIds::achievement_use_gunner, 100.0, nullptr);
    auto* screen = openAchievements(h, *s);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->rows.size(), 10u);
    EXPECT_EQ(screen->body->text, "Unlocked: 1 / 3");
    // The template's ten rows all stay wired, but only those with a catalog entry are switched on.
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(screen->rows[i]->activeSelf(), i < 3) << "row " << i;
    EXPECT_EQ(shownRow(*screen, 1).title, "Use diamonds");
    EXPECT_TRUE(shownRow(*screen, 1).unlocked);
    EXPECT_FALSE(shownRow(*screen, 0).unlocked);
}

TEST_F(DesktopGamesTest, ControllerReportsThroughTheDesktopService) {
    test::Harness h;
    auto s = open(h);
    // The service is registered before the scene loads, because the controller signs in without
    // being asked once the scene runs.
    h.engine().services().provide<GamesService>(s.get());
    h.engine().settings().set("leaderboardID", "CgkIp0kaTiwoEAIQAA");
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"template": "PlayGames"}]})"));
    h.step();
    EXPECT_TRUE(h.engine().log().contains("Logged in successfully"));
    // 59.9 is stored as 59: the fraction is dropped, not rounded up to 60.
    playGamesController::_instance->AddScoreToLeaderboard(59.9f);
    EXPECT_EQ(s->reportedScores(), "CgkIp0kaTiwoEAIQAA=59");
}

TEST_F(DesktopGamesTest, AnUnopenableFileKeepsScoresForTheRun) {
    test::Harness h;
    // The folder is never created, so the database cannot be opened, and sign-in and scores have
    // to work without it. No catalog is set either, which shows that a report does not need one.
    DesktopGamesService s(h.engine(), dir.file("no-such-folder/games.db"));
    signIn(s);
    s.reportScore(12, kLeaderboard, nullptr);
    EXPECT_EQ(s.reportedScores(), std::string(kLeaderboard) + "=12");
}

}  // namespace
}  // namespace puka
