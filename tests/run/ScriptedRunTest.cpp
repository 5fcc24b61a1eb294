// End to end through the real binary: a scripted run, its pickups and skills, the game over
// with a new best time and the video-doubled claim with "ads skip" and "ads earn".
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

/// Runs the binary on `script`; returns its standard output as "EXPR = VALUE" pairs.
std::map<std::string, std::string> runScript(const std::string& name, const std::string& script, int& exitCode) {
    puka::test::TempDir dir("puka_run_" + name);
    puka::test::ScriptRun how;
    how.seed = "7";
    how.clock.reset();
    how.mergeErrors = true;
    auto r = puka::test::runScript(dir.file("data"), script, how);
    exitCode = r.exitCode;
    return r.values();
}

const char* const kStage = R"(load Gameplay
set static MenuController.heart 3
set static MenuController.energy 5
set static MenuController.TutorialActive 1
set static MenuController.shieldValue 1
set static MenuController.shieldIvalue[0] 1
set static MenuController.gunIvalue 2
set static MenuController.magnetIvalue 1
set static MenuController.supportIvalue 1
seconds 2.2
press startGame
)";

TEST(ScriptedRun, SkillsWriteTheirKeysPickupsAreStoredAndTheBestTimeIsSaved) {
    std::string script = std::string(kStage) + R"(press btnGuns
seconds 0.5
press btnMagnet
print pref Mgun
print pref Mmagnet
print pref cekquest9
seconds 60
print active GameManager.panelOver
print pref Mtimes
print static MenuController.coin
print pref Mcoin
print pref Mheart
)";
    int rc = -1;
    auto out = runScript("skills", script, rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(out["pref Mgun"], "1");
    EXPECT_EQ(out["pref Mmagnet"], "0");
    EXPECT_EQ(out["pref cekquest9"], "1");
    EXPECT_EQ(out["active GameManager.panelOver"], "true");
    EXPECT_GT(std::stof(out["pref Mtimes"]), 1.0f);
    EXPECT_EQ(out["pref Mcoin"], out["static MenuController.coin"]);  // stored as each pickup arrived
    EXPECT_EQ(out["pref Mheart"], "0");
}

TEST(ScriptedRun, ASkillOnCooldownLogsTheChangeNotEveryFrame) {
    // Twenty seconds of a shield's cooldown used to write a line every frame to puka.log.
    std::string script = std::string(kStage) + R"(press btnShield
seconds 20
print text GameManager.Ttimer
)";
    puka::test::TempDir dir("puka_run_cooldown_log");
    puka::test::ScriptRun how;
    how.seed = "7";
    auto r = puka::test::runScript(dir.file("data"), script, how);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream log(dir.file("data") + "/puka.log");
    int cooling = 0;
    for (std::string line; std::getline(log, line);) cooling += line == "timeleft";
    EXPECT_EQ(cooling, 1) << "the cooldown began once";
}

TEST(ScriptedRun, DoubledClaimNeedsAnEarnedVideo) {
    std::string script = std::string(kStage) + R"(set static MenuController.times 1000000
set static MenuController.heart 0
seconds 1
print static GameManager.getRewards
print static MenuController.heart
ads skip
press claimRewardX2
seconds 1.5
print active GameManager.btnClaimed
print static MenuController.heart
)";
    // A skipped video grants nothing and leaves the claim buttons for another try.
    int rc = -1;
    auto out = runScript("skip", script, rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(out["active GameManager.btnClaimed"], "true");
    EXPECT_EQ(out["static MenuController.heart"], "0");
    std::string earn = std::string(kStage) + R"(set static MenuController.times 1000000
set static MenuController.heart 0
seconds 1
print static GameManager.getRewards
print static MenuController.coin
ads earn
press claimRewardX2
seconds 1.5
print active GameManager.btnHome
print static MenuController.heart
press HomeOver
)";
    auto doubled = runScript("earn", earn, rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(doubled["active GameManager.btnHome"], "true");
    // The run's time is no best, so a basic reward is drawn, and every basic reward holds hearts:
    // +2 plain, +4 doubled, from the 0 the run ended with.
    EXPECT_GE(std::stoi(doubled["static GameManager.getRewards"]), 7);
    EXPECT_EQ(doubled["static MenuController.heart"], "4");
}

}  // namespace

// The gun fires every seventh frame for ten seconds; its cue once restarted with every shot, a
// buzz over everything. Every shot is still a cue, but the channel lets each sound speak first
// and takes turns between the shot's takes.
TEST(ScriptedRun, GunPhaseIsAPatterOfTakesNotABuzz) {
    std::string script = std::string(kStage) + R"(print sounds
press btnGuns
seconds 10
print cues
print sounds
)";
    int rc = -1;
    auto out = runScript("gunmix", script, rc);
    ASSERT_EQ(rc, 0);
    std::istringstream cues(out["cues"]), sounds(out["sounds"]);
    int shots = 0, heard = 0;
    std::map<std::string, int> takes;
    for (std::string c; cues >> c;) shots += c == "shootAudio";
    for (std::string s; sounds >> s;)
        if (s.rfind("sfx_shoot", 0) == 0) ++heard, ++takes[s];
    EXPECT_GE(shots, 80);
    EXPECT_LE(heard, shots / 2 + 1);
    EXPECT_GE(heard, 30);
    EXPECT_EQ(takes.size(), 3u) << out["sounds"];
}
