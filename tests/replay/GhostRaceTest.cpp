// The ghost as a player races it, through the real binary: it reads beside the cat, its line
// sits on a plate and gives the gap in metres and in seconds, and any run can be raced (a kept
// run from the Replays panel, a file named on the command line), named by whose run it is.
#include <regex>

#include <gtest/gtest.h>

#include "ReplayProcess.h"
#include "replay/Recording.h"

namespace puka::test {
namespace {

/// A run of the real scene from the menu, one second after its start, with the ghost's line.
constexpr const char* kRaceASecond = R"(prefs-set Mheart int 5
prefs-set Menergy int 5
load Menu
seconds 2.2
try tap DailyRewardsInterface.buttonCloseWindow
frames 5
press playEndless
seconds 8
press startGame
seconds 1
print text Ghost.Tghost
print active Ghost.plate
)";

/// A data folder whose best run is a game over of an autoplayed session.
void stageBest(const TempDir& data) {
    stageProfile(data.path(), 1);
    writeFile(data.file("misses.json"), R"({"autoplayMissChance": 0.1})");
    RunResult r = runPuka({"--headless", "--autoplay", "--seed", "3", "--frames", "5000", "--data-dir", data.path(),
                           "--settings", data.file("misses.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

/// The recording at `path` with its cat's path moved back by `metres`.
Recording movedBack(const std::string& path, float metres) {
    auto rec = readRecording(path);
    EXPECT_TRUE(rec) << rec.error();
    if (!rec) return {};
    for (Vec2& p : rec->path) p.x -= metres;
    return *rec;
}

TEST(GhostRace, TheGhostsLineIsOnAPlateAndGivesTheGapInMetresAndSeconds) {
    TempDir data("puka-ghost-line");
    stageBest(data);
    const std::string best = data.path() + "/replays/best.pukareplay";
    // Two metres behind the player: at the cat's running speed of 5 m/s, 0.4 s.
    ASSERT_TRUE(writeRecording(best, movedBack(best, 2.0f)));
    RunResult r = runScript(data.path(), kRaceASecond);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // (The two runs are level to within a few centimetres.)
    EXPECT_TRUE(std::regex_match(r.values()["text Ghost.Tghost"], std::regex(R"((1\.9|2\.0|2\.1) m, 0\.4 s ahead of your best)")))
        << r.out;
    EXPECT_EQ(r.values()["active Ghost.plate"], "true");
}

}  // namespace
}  // namespace puka::test
