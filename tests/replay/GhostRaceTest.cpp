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

/// From the menu: the Comfort page's name field set to `name`, then a run that one hit ends,
/// its reward claimed and home again: a kept run (and best) with the player's name.
std::string namedRun(const std::string& name) {
    return "prefs-set Mheart int 1\n" + std::string(kOpenMenu) +
           "frames 5\npress PsettingShow\nframes 20\npress open\nframes 20\n"
           "type ComfortPage.nameField " + name + "\nframes 2\nprint pref PlayerName\npress close\nframes 10\n"
           "press PsettingHide\nframes 10\npress playEndless\nseconds 8\npress startGame\nseconds 21\n"
           "press claimReward\nframes 5\npress HomeOver\nseconds 8\ntry press rateMaybe\nframes 10\n";
}

TEST(GhostRace, AnyRunCanBeRacedAndTheGhostNamesWhoseRunItIs) {
    // A friend's run, recorded in the friend's own game under the friend's name.
    TempDir friendData("puka-ghost-friend");
    stageProfile(friendData.path(), 1);
    RunResult played = runScript(friendData.path(), namedRun("Sam"));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.values()["pref PlayerName"], "Sam");
    const std::string friendsRun = friendData.path() + "/replays/best.pukareplay";
    auto rec = readRecording(friendsRun);
    ASSERT_TRUE(rec) << rec.error();
    EXPECT_EQ(rec->playerName, "Sam") << "the name is kept with the recording";

    TempDir data("puka-ghost-mine");
    stageProfile(data.path(), 1);
    ASSERT_EQ(runScript(data.path(), namedRun("Rina")).exitCode, 0);
    struct Route {
        const char* name;
        std::vector<std::string> extra;  // on the command line
        std::string before;              // in the script, before the run
        std::string says;                // the ghost's line, after its gap
    };
    const Route routes[] = {
        {"Race this run on the Replays panel", {}, "press PreplaysShow\nframes 5\npress raceLast\nframes 2\nprint text ReplayMenu.TreplayRival\npress PreplaysHide\nframes 5\n",
         "to beat Rina's run"},
        {"puka --ghost FILE", {"--ghost", friendsRun}, "", "to beat Sam's run"},
        {"a file dropped on the window", {}, "drop " + friendsRun + "\nframes 2\nprint banner\n", "to beat Sam's run"},
        {"Race your best again", {}, "press PreplaysShow\nframes 5\npress raceOwnBest\nframes 2\npress PreplaysHide\nframes 5\n",
         "to beat your best"},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        ScriptRun how;
        how.extra = route.extra;
        std::string race = kRaceASecond;
        race.insert(race.find("frames 5\n") + 9, route.before);
        RunResult r = runScript(data.path(), race, how);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.values()["text Ghost.Tghost"].find(route.says), std::string::npos) << r.out;
    }
    RunResult panel = runScript(data.path(), std::string(kOpenMenu) + "press PreplaysShow\nframes 5\npress raceLast\nframes 2\n"
                                                                      "print text ReplayMenu.TreplayRival\n");
    EXPECT_EQ(panel.values()["text ReplayMenu.TreplayRival"].rfind("Ghost: Rina's run, ", 0), 0u) << panel.out;
}

TEST(GhostRace, ARunFromAnotherVersionIsRefusedWithTheReadersMessageAndTheGhostStaysAsItWas) {
    TempDir data("puka-ghost-foreign");
    stageBest(data);
    auto rec = readRecording(data.path() + "/replays/best.pukareplay");
    ASSERT_TRUE(rec) << rec.error();
    rec->gameVersion = "0.0.1";
    ASSERT_TRUE(writeRecording(data.file("old.pukareplay"), *rec));
    const std::string refusal = "recorded by Puka 0.0.1; this is Puka " + std::string(gameVersion());
    ScriptRun how;
    how.extra = {"--ghost", data.file("old.pukareplay")};
    RunResult byCommand = runScript(data.path(), kRaceASecond, how);
    ASSERT_EQ(byCommand.exitCode, 0) << byCommand.err;
    EXPECT_NE(byCommand.err.find(refusal), std::string::npos) << byCommand.err;
    EXPECT_NE(byCommand.values()["text Ghost.Tghost"].find("your best"), std::string::npos) << byCommand.out;
    std::string dropped = kRaceASecond;
    dropped.insert(dropped.find("frames 5\n") + 9, "drop " + data.file("old.pukareplay") + "\nframes 2\nprint banner\n");
    RunResult byDrop = runScript(data.path(), dropped);
    ASSERT_EQ(byDrop.exitCode, 0) << byDrop.err;
    EXPECT_NE(byDrop.values()["banner"].find(refusal), std::string::npos) << byDrop.out;
    EXPECT_NE(byDrop.values()["text Ghost.Tghost"].find("your best"), std::string::npos) << byDrop.out;
}

}  // namespace
}  // namespace puka::test
