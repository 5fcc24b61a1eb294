// The game against a real puka-server: a new best run is queued while the board cannot be
// reached and sent when it can, the leaderboard screen shows the online top and the player's
// own rank (or says the board is away), and "Race the #1" downloads the first run as the ghost.
#include <filesystem>

#include <gtest/gtest.h>

#include "BoardProcess.h"
#include "ReplayProcess.h"

namespace puka::test {
namespace {

namespace fs = std::filesystem;

std::size_t filesIn(const std::string& dir) {
    std::error_code ec;
    std::size_t n = 0;
    for (auto& e : fs::directory_iterator(dir, ec)) n += e.path().extension() == ".pukareplay";
    return n;
}

constexpr const char* kBoardScreen = R"(wait board 20
frames 3
print text DesktopGamesScreen.title
print text DesktopGamesScreen.body
print active DesktopGamesScreen.raceButton
)";

TEST(OnlineBoardSession, ABestRunWaitsOfflineThenRanksAndTheBoardShowsIt) {
    TempDir dir("puka-board-session");
    BoardProcess board({"--db", dir.file("board.sqlite"), "--workers", "2"});
    ASSERT_TRUE(board.up()) << board.errors();
    // Another player is already on the board with a run of their own.
    auto others = recordedRuns(1);
    ASSERT_FALSE(others.empty());
    Player rival{crypto::makeKeyPair(), "Rival"};
    Answer first = submit(board, others[0], rival);
    ASSERT_EQ(first.status, 202) << first.body;
    ASSERT_EQ(waitForVerdict(board, first.body["id"])["status"], "verified");

    std::string data = dir.file("data");
    fs::create_directories(data);
    stageProfile(data, 3);
    writeFile(dir.file("away.json"), R"({"autoplayMissChance": 0.25, "leaderboardUrl": "http://127.0.0.1:9"})");
    writeFile(dir.file("online.json"), R"({"leaderboardUrl": ")" + board.url() + R"("})");
    RunResult optIn = runScript(data, "prefs-set BoardShare int 1\nprefs-set PlayerName text Mia\n", std::vector<std::string>{});
    ASSERT_EQ(optIn.exitCode, 0) << optIn.err;

    // Played while the board is away: the best run waits in the queue.
    RunResult played = runPuka({"--headless", "--autoplay", "--seed", "21", "--frames", "3600", "--data-dir", data,
                                "--settings", dir.file("away.json")});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    ASSERT_GE(filesIn(data + "/board-queue"), 1u);
    EXPECT_TRUE(fs::exists(data + "/board-identity.key"));  // made on the opt-in

    // The next session reaches the board: the queue is sent and emptied, the run verified.
    RunResult sent = runScript(data, "load Menu\nwait board 60\n", std::vector<std::string>{"--settings", dir.file("online.json")});
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    EXPECT_EQ(filesIn(data + "/board-queue"), 0u);
    Answer top = getJson(board, "/v1/leaderboard");
    ASSERT_EQ(top.body["entries"].size(), 2u) << top.body;
    bool mia = false;
    for (auto& e : top.body["entries"]) mia = mia || e["name"] == "Mia";
    EXPECT_TRUE(mia) << top.body;

    // The leaderboard screen: both names, the player's own rank, the race button.
    std::string screen = std::string(kOpenMenu) + "press showLeaderboard\n" + kBoardScreen +
                         "press raceFirst\nwait board 20\nframes 3\nprint banner\n";
    RunResult shown = runScript(data, screen, std::vector<std::string>{"--settings", dir.file("online.json")});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    auto v = shown.values();
    EXPECT_EQ(v["text DesktopGamesScreen.title"], "Online board");
    const std::string& body = shown.out;  // the body's rows are lines of their own
    EXPECT_NE(body.find("Mia"), std::string::npos) << body;
    EXPECT_NE(body.find("Rival"), std::string::npos) << body;
    EXPECT_NE(body.find("You:"), std::string::npos) << body;
    EXPECT_EQ(v["active DesktopGamesScreen.raceButton"], "true");
    EXPECT_NE(v["banner"].find("ghost now runs"), std::string::npos) << shown.out;
    // The #1's run, byte for byte, is now the run the ghost races.
    Answer number1 = getJson(board, "/v1/runs/" + std::to_string(top.body["entries"][0]["run"].get<long>()));
    EXPECT_EQ(crypto::fromBase64(number1.body["recording"].get<std::string>()), readFile(data + "/replays/rival.pukareplay"));

    // With the board away, the screen says so and shows the local board.
    board.stop();
    RunResult away = runScript(data, std::string(kOpenMenu) + "press showLeaderboard\n" + kBoardScreen,
                               std::vector<std::string>{"--settings", dir.file("online.json")});
    ASSERT_EQ(away.exitCode, 0) << away.err << away.out;
    const std::string& awayBody = away.out;
    EXPECT_NE(awayBody.find("cannot be reached"), std::string::npos) << awayBody;
    EXPECT_EQ(away.values()["active DesktopGamesScreen.raceButton"], "false");
}

TEST(OnlineBoardSession, WithoutABoardTheLocalLeaderboardStaysAndNothingIsMade) {
    TempDir dir("puka-board-none");
    std::string data = dir.file("data");
    RunResult r = runScript(data, std::string(kOpenMenu) + "prefs-set BoardShare int 1\npress showLeaderboard\nframes 3\n"
                                  "print text DesktopGamesScreen.title\n", std::vector<std::string>{});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.values()["text DesktopGamesScreen.title"], "Leaderboard");
    EXPECT_FALSE(fs::exists(data + "/board-identity.key"));
}

}  // namespace
}  // namespace puka::test
