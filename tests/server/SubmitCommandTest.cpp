// `puka --submit FILE --server URL` through the real binaries: a real run is verified and
// ranked, a forged one rejected, an unreachable board reported; the install's key is made
// once, owner-only, and never printed.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "BoardProcess.h"
#include "ReplayProcess.h"
#include "replay/Recording.h"

namespace puka::test {
namespace {

namespace fs = std::filesystem;

TEST(SubmitCommand, SendsARunAndPrintsTheVerdictAndRank) {
    auto runs = recordedRuns(1);
    ASSERT_FALSE(runs.empty());
    TempDir dir("puka-submit");
    BoardProcess board({"--db", dir.file("board.sqlite")});
    ASSERT_TRUE(board.up()) << board.errors();
    writeFile(dir.file("good.pukareplay"), runs[0]);
    Recording forged = *decodeRecording(runs[0]);
    forged.outcome.time += 60;
    writeFile(dir.file("forged.pukareplay"), encodeRecording(forged));
    std::string data = dir.file("data");

    RunResult ok = runPuka({"--submit", dir.file("good.pukareplay"), "--server", board.url(), "--data-dir", data,
                            "--name", "Käthe the Cat"});
    EXPECT_EQ(ok.exitCode, 0) << ok.out << ok.err;
    EXPECT_EQ(ok.values()["submit.status"], "verified") << ok.out;
    EXPECT_EQ(ok.values()["submit.rank"], "1") << ok.out;
    auto top = getJson(board, "/v1/leaderboard");
    ASSERT_EQ(top.body["entries"].size(), 1u);
    EXPECT_EQ(top.body["entries"][0]["name"], "Käthe the Cat");

    // The key pair was made for this install: owner-only, the same id next time, never shown.
    struct stat st {};
    ASSERT_EQ(stat((data + "/board-identity.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string secret = readFile(data + "/board-identity.key");
    std::string secretHex = crypto::toHex(secret);
    RunResult bad = runPuka({"--submit", dir.file("forged.pukareplay"), "--server", board.url(), "--data-dir", data});
    EXPECT_EQ(bad.exitCode, 3) << bad.out << bad.err;
    EXPECT_EQ(bad.values()["submit.status"], "rejected");
    EXPECT_NE(bad.values()["submit.reason"].find("time does not match"), std::string::npos) << bad.out;
    EXPECT_EQ(bad.values()["submit.player"], ok.values()["submit.player"]);
    for (const RunResult* r : {&ok, &bad}) {
        EXPECT_EQ(r->out.find(secretHex.substr(0, 32)), std::string::npos);
        EXPECT_EQ(r->err.find(secretHex.substr(0, 32)), std::string::npos);
    }

    // A key planted as a link elsewhere is neither used nor written through.
    std::string planted = dir.file("planted");
    fs::create_directories(planted);
    writeFile(dir.file("elsewhere.key"), std::string(64, 'k'));
    fs::create_symlink(dir.file("elsewhere.key"), planted + "/board-identity.key");
    RunResult linked = runPuka({"--submit", dir.file("good.pukareplay"), "--server", board.url(), "--data-dir", planted});
    EXPECT_EQ(linked.exitCode, 1) << linked.out << linked.err;
    EXPECT_NE(linked.err.find("cannot read the board key"), std::string::npos) << linked.err;
    EXPECT_EQ(readFile(dir.file("elsewhere.key")), std::string(64, 'k'));

    board.stop();
    RunResult away = runPuka({"--submit", dir.file("good.pukareplay"), "--server", board.url(), "--data-dir", data});
    EXPECT_EQ(away.exitCode, 1);
    EXPECT_EQ(away.values()["submit.status"], "failed");
    EXPECT_NE(away.values()["submit.reason"].find("cannot be reached"), std::string::npos) << away.out;
}

}  // namespace
}  // namespace puka::test
