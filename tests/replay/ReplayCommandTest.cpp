// `puka --replay FILE` through the real binary: a refused file gets a clear message and no
// crash, playing leaves the player's data folder exactly as it was, and a ten-minute run
// fits in less than 100 KB.
#include <filesystem>

#include <gtest/gtest.h>

#include "ReplayProcess.h"
#include "replay/Recording.h"

namespace puka::test {
namespace {

namespace fs = std::filesystem;

/// Every file of a folder with its bytes.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = readFile(e.path().string());
    return out;
}

class ReplayCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = new TempDir("puka-replay-cmd");
        stageProfile(data_->path(), 1);
        writeFile(data_->file("misses.json"), R"({"autoplayMissChance": 0.25})");  // so the run ends
        RunResult r = runPuka({"--headless", "--autoplay", "--seed", "4", "--frames", "2400", "--data-dir",
                                   data_->path(), "--settings", data_->file("misses.json")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    static void TearDownTestSuite() { delete data_; }
    static std::string aRun() {
        auto runs = keptRuns(data_->path());
        return runs.empty() ? "" : runs.back();
    }
    static TempDir* data_;
};
TempDir* ReplayCommand::data_ = nullptr;

TEST_F(ReplayCommand, RefusesWhatItCannotPlayWithAMessageAndNoCrash) {
    std::string good = readFile(aRun());
    ASSERT_FALSE(good.empty());
    TempDir tmp("puka-replay-bad");
    Recording foreign = *decodeRecording(good);
    foreign.gameVersion = "0.0.1";
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() - 9), "damaged"},
        {"one byte changed", [&] { auto b = good; b[b.size() / 3] ^= 1; return b; }(), "damaged"},
        {"another version", encodeRecording(foreign), "recorded by Puka 0.0.1"},
        {"not a replay", "{\"coins\": 5}\n", "not a Puka replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(tmp.file("bad.pukareplay"), c.bytes);
        RunResult r = runPuka({"--headless", "--replay", tmp.file("bad.pukareplay")});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("cannot play " + tmp.file("bad.pukareplay")), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    RunResult missing = runPuka({"--headless", "--replay", tmp.file("none.pukareplay")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read the replay"), std::string::npos) << missing.err;
}

TEST_F(ReplayCommand, PlayingChangesNothingInTheDataFolder) {
    // The best run is a new best time when played: nothing may reach the profile or leaderboard.
    auto before = snapshot(data_->path());
    std::string best = data_->path() + "/replays/best.pukareplay";
    ASSERT_TRUE(fs::exists(best));
    RunResult r = runPuka({"--headless", "--replay", best, "--data-dir", data_->path(), "--stats"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.values()["replay.game_over"], "true");
    EXPECT_EQ(snapshot(data_->path()), before);
}

TEST_F(ReplayCommand, AFileWhoseRunLeavesItsSceneBeforeItsLastFrameEndsThereWithoutACrash) {
    // A run left for the menu, in a file that claims ten more seconds of it: the replay reaches
    // the menu with recorded frames left. It used to play them into the menu, with the run's
    // freed objects still read each frame.
    TempDir data("puka-replay-left");
    stageProfile(data.path(), 3);
    writeFile(data.file("leave.script"), std::string(kOpenMenu) +
                                             "press playEndless\nseconds 8\npress startGame\nseconds 3\n"
                                             "press pauseGame\npress backToHome\nseconds 6\n");
    RunResult run = runPuka({"--headless", "--data-dir", data.path(), "--script", data.file("leave.script")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto runs = keptRuns(data.path());
    ASSERT_EQ(runs.size(), 1u);
    auto rec = readRecording(runs[0]);
    ASSERT_TRUE(rec) << rec.error();
    ASSERT_FALSE(rec->outcome.gameOver);
    std::uint32_t lasted = rec->frames;
    rec->frames += 600;
    rec->checks.resize(rec->frames / rec->checkEvery, 0u);  // covered, as a file of that length would be
    ASSERT_TRUE(writeRecording(data.file("longer.pukareplay"), *rec));
    for (const std::string& file : {runs[0], data.file("longer.pukareplay")}) {
        SCOPED_TRACE(file);
        bool longer = file != runs[0];
        RunResult r = runPuka({"--headless", "--replay", file});
        EXPECT_EQ(r.exitCode, longer ? 3 : 0) << r.err;
        EXPECT_EQ(r.values()["replay.game_over"], "false");
        if (longer) {
            EXPECT_NE(r.err.find("left its scene at frame " + std::to_string(lasted - 1)), std::string::npos) << r.err;
        }
    }
}

TEST_F(ReplayCommand, ATenMinuteRunIsUnderOneHundredKilobytes) {
    TempDir data("puka-replay-long");
    stageProfile(data.path(), 100000);  // the run outlasts the session; it is kept when the game quits
    constexpr int kTenMinutes = 60 * 60 * 10;
    RunResult r = runPuka({"--headless", "--autoplay", "--seed", "9", "--frames", std::to_string(kTenMinutes + 60 * 20),
                               "--data-dir", data.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto runs = keptRuns(data.path());
    ASSERT_EQ(runs.size(), 1u);
    auto rec = readRecording(runs[0]);
    ASSERT_TRUE(rec) << rec.error();
    EXPECT_GE(rec->outcome.time, 600.0f);
    EXPECT_LT(fs::file_size(runs[0]), 100u * 1024) << rec->inputs.size() << " inputs, " << rec->path.size() << " points";
    std::cout << "[ note ] a run of " << rec->outcome.time << " s: " << fs::file_size(runs[0]) << " bytes\n";
}

}  // namespace
}  // namespace puka::test
