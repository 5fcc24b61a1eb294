// End to end through the real binary: the tutorial, the pause and the ways out of a run under
// the input of an impatient player (pressed early, pressed twice, Esc at every moment). Each
// case is a session that once trapped or cheated the player.
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace {

using Values = std::map<std::string, std::string>;

using puka::test::printed;

/// The run clock printed on resuming, 2.5 s later and 4 s later: held through the 3-2-1.
void expectCountdown(Values& v, const std::string& out) {
    ASSERT_EQ(v["active GameManager.panelPause"], "true");
    auto clock = printed(out, "text GameManager.Ttimer");
    ASSERT_EQ(clock.size(), 3u);
    EXPECT_EQ(clock[1], clock[0]) << "the clock stands during the countdown";
    EXPECT_NE(clock[2], clock[0]) << "and runs after it";
}

// A fresh profile, hearts and items to spare, the scene open and the loading panel gone.
const char* const kTutorial = R"(load Gameplay
set static MenuController.heart 3
set static MenuController.energy 5
set static MenuController.shieldValue 1
set static MenuController.shieldIvalue[0] 2
set static MenuController.gunIvalue 2
set static MenuController.magnetIvalue 2
set static MenuController.supportIvalue 2
seconds 2.2
)";

// The tutorial course with each lesson's control pressed as soon as the cat stops there
// (frames counted from the start button).
const char* const kToShieldLesson = R"(press startGame
frames 71
key space
frames 151
)";
const char* const kShieldToFinish = R"(press btnShield
frames 174
press btnGuns
frames 150
press btnSupport
frames 150
press btnMagnet
frames 174
)";

/// The same in a normal run: the tutorial was completed before the scene opened.
std::string normalRun() { return "set static MenuController.TutorialActive 1\n" + std::string(kTutorial); }

/// A normal run paused and resumed by the given commands, its clock printed after the resume.
std::string pauseAndResume(const std::string& pause, const std::string& resume) {
    return normalRun() + "press startGame\nseconds 1.2\n" + pause + "\nframes 10\nprint active GameManager.panelPause\n" +
           resume + R"(
frames 1
print text GameManager.Ttimer
seconds 2.5
print text GameManager.Ttimer
seconds 1.5
print text GameManager.Ttimer
)";
}

/// A player who presses everything, early and twice: Space and every skill button (two taps
/// in one frame each) and the jump button, every 12 frames for `seconds`.
std::string mashing(double seconds) {
    std::string out;
    for (int i = 0; i < static_cast<int>(seconds * 5); ++i) {
        out += "key space\n";
        for (const char* op : {"btnShield", "btnGuns", "btnSupport", "btnMagnet", "Jump"})
            out += std::string("try press ") + op + "\ntry press " + op + "\n";
        out += "frames 12\n";
    }
    return out;
}

// The end of the course: the reward panel shows 2 s after the finish, then home.
const char* const kHomeFromTheFinish = R"(print static GameManager.tutorialStep
seconds 2.5
print active GameManager.PtutorReward
)";
const char* const kInTheMenu = R"(seconds 5.5
print scene
print pref Mtutorial
)";

void expectTutorialDone(Values& v, const std::string&) {
    EXPECT_EQ(v["static GameManager.tutorialStep"], "6");
    EXPECT_EQ(v["active GameManager.PtutorReward"], "true");
    EXPECT_EQ(v["scene"], "Menu");
    EXPECT_EQ(v["pref Mtutorial"], "1");
}

struct Session {
    const char* name;
    std::string script;
    std::function<void(Values&, const std::string& out)> check;
};

std::vector<Session> sessions() {
    return {
        {"SpaceReleasesACatHeldInMidAirAtTheJumpLesson",
         // Space just before the marker: the cat jumps into it and is held in the air.
         std::string(kTutorial) + R"(press startGame
frames 50
key space
frames 20
print static GameManager.tutorialStep
print text PlayerControl.isGrounded
key space
seconds 3
print static GameManager.tutorialStep
)",
         [](Values& v, const std::string&) {
             ASSERT_EQ(v["text PlayerControl.isGrounded"], "false") << "the cat is held in mid-air";
             EXPECT_EQ(v["static GameManager.tutorialStep"], "2") << "Space let it go on to the shield lesson";
         }},
        {"AJumpAskedForWhileALessonHoldsTheCatKeepsItsLanding",
         std::string(kTutorial) + kToShieldLesson + R"(print static GameManager.tutorialStep
print cues
key space
frames 1
press Jump
frames 1
press btnShield
frames 10
print text PlayerControl.isGrounded
print cues
)",
         [](Values& v, const std::string&) {
             ASSERT_EQ(v["static GameManager.tutorialStep"], "2");
             EXPECT_EQ(v["text PlayerControl.isGrounded"], "true");
             EXPECT_EQ(v["cues"].find("jumpAudio"), std::string::npos) << v["cues"];
         }},
        {"ALeftOverLessonControlDoesNotStartTheRun",
         // A tutorial left at the gun lesson: its prompt shows again, the start panel is up.
         std::string(kTutorial) + R"(set static GameManager.tutorialStep 3
frames 1
press btnGuns
frames 20
print text Rigidbody2D.freezePositionX
press Jump
frames 20
print text Rigidbody2D.freezePositionX
seconds 3
print active GameManager.panelStart
print static GameManager.tutorialStep
print pref Mtimes
)",
         [](Values& v, const std::string& out) {
             EXPECT_EQ(v["active GameManager.panelStart"], "true");
             EXPECT_EQ(printed(out, "text Rigidbody2D.freezePositionX"), (std::vector<std::string>{"true", "true"}))
                 << "the cat waits for START";
             EXPECT_EQ(v["static GameManager.tutorialStep"], "3") << "it never ran on to the jump lesson";
             EXPECT_EQ(v["pref Mtimes"], "<absent>");
         }},
        {"ASkillCoolingDownAtItsLessonStillLetsTheCatGoOn",
         // The gun used at once after START is still cooling (30 s) when its lesson comes.
         std::string(kTutorial) + R"(press startGame
frames 5
press btnGuns
frames 66
key space
frames 151
press btnShield
frames 174
print static GameManager.tutorialStep
print interactable GameManager.gunsBtn
press btnGuns
seconds 1
print text Rigidbody2D.freezePositionX
print pref Mgun
)",
         [](Values& v, const std::string&) {
             ASSERT_EQ(v["static GameManager.tutorialStep"], "3");
             EXPECT_EQ(v["interactable GameManager.gunsBtn"], "true");
             EXPECT_EQ(v["text Rigidbody2D.freezePositionX"], "false");
             EXPECT_EQ(v["pref Mgun"], "1") << "the cooling gun was not used a second time";
         }},
        {"OnlyTheCurrentLessonsPromptShows",
         // The run before ended at the gun lesson; this one reaches the jump lesson.
         std::string(kTutorial) + R"(set static GameManager.tutorialStep 3
frames 1
print active GameManager.StepTutor[2]
press startGame
frames 71
print static GameManager.tutorialStep
print active GameManager.StepTutor[0]
print active GameManager.StepTutor[2]
)",
         [](Values& v, const std::string&) {
             EXPECT_EQ(v["static GameManager.tutorialStep"], "1");
             EXPECT_EQ(v["active GameManager.StepTutor[0]"], "true");
             EXPECT_EQ(v["active GameManager.StepTutor[2]"], "false");
         }},
        {"TheGameOverPanelDrawsAboveTheTutorialLayer",
         std::string(kTutorial) + R"(press startGame
frames 71
set static MenuController.heart 0
seconds 1
print active GameManager.StepTutor[0]
print active GameManager.panelOver
print drawn 640 180
print drawn 300 150
print drawn 120 420
)",
         [](Values& v, const std::string&) {
             ASSERT_EQ(v["active GameManager.panelOver"], "true");
             ASSERT_EQ(v["active GameManager.StepTutor[0]"], "true") << "the lesson's prompt is still up";
             for (const char* at : {"640 180", "300 150", "120 420"}) {
                 std::string top = v[std::string("drawn ") + at];
                 EXPECT_EQ(top.find("TutorialCanva"), std::string::npos) << at << ": " << top;
                 EXPECT_NE(top.find("PanelOver"), std::string::npos) << at << ": " << top;
             }
         }},
        {"EscOnTheWayHomeFromThePausePanelDoesNotHoldTheLoad",
         normalRun() + R"(press startGame
seconds 1
press pauseGame
press backToHome
frames 30
key escape
seconds 5.5
print scene
)",
         [](Values& v, const std::string&) { EXPECT_EQ(v["scene"], "Menu"); }},
        {"EscAtTheTutorialsFinishDoesNotHoldItsWayHome",
         std::string(kTutorial) + kToShieldLesson + kShieldToFinish + R"(print static GameManager.tutorialStep
key escape
seconds 2.5
print active GameManager.panelPause
press HomeOver
frames 30
key escape
seconds 5.5
print scene
print pref Mtutorial
)",
         [](Values& v, const std::string&) {
             ASSERT_EQ(v["static GameManager.tutorialStep"], "6");
             EXPECT_EQ(v["active GameManager.panelPause"], "false");
             EXPECT_EQ(v["scene"], "Menu");
             EXPECT_EQ(v["pref Mtutorial"], "1");
         }},
        {"ResumingWithEscCountsDownFirst", pauseAndResume("key escape", "key escape"), expectCountdown},
        {"ResumingWithTheButtonCountsDownFirst", pauseAndResume("press pauseGame", "press resumeGame"), expectCountdown},
        {"TwoTapsInOneFrameUseOneItem",
         normalRun() + R"(press startGame
seconds 0.5
press btnShield
press btnShield
tap 1100 600
frames 1
print pref Vshield1
print pref cekquest7
)",
         [](Values& v, const std::string&) {
             EXPECT_EQ(v["pref Vshield1"], "1");
             EXPECT_EQ(v["pref cekquest7"], "1");
         }},
        {"APauseTappedInTheFrameOfARetryDoesNotFreezeTheNextScene",
         // Found by the monkey (seed 5): two taps in one frame, Retry then the pause button
         // that Retry's closing panel uncovers.
         normalRun() + R"(press startGame
seconds 1
press pauseGame
press retryGame
press pauseGame
frames 1
print scene
seconds 2.5
print active GameManager.Ploading
print active GameManager.panelPause
print pref Menergy
)",
         [](Values& v, const std::string&) {
             EXPECT_EQ(v["scene"], "Gameplay");
             EXPECT_EQ(v["active GameManager.Ploading"], "false") << "the new scene opened";
             EXPECT_EQ(v["active GameManager.panelPause"], "false");
             EXPECT_EQ(v["pref Menergy"], "4");
         }},
        {"TheTutorialCanBeDoneByKeyboardAlone",
         std::string(kTutorial) + R"(key space
frames 72
key space
frames 151
key 1
frames 174
key 2
frames 150
key 4
frames 150
key 3
frames 174
)" + kHomeFromTheFinish + "key enter\n" + kInTheMenu,
         expectTutorialDone},
        {"TheTutorialCanBeDoneByMouseAlone",
         std::string(kTutorial) + R"(press startGame
frames 71
press Jump
frames 151
)" + kShieldToFinish + kHomeFromTheFinish + "press HomeOver\n" + kInTheMenu,
         expectTutorialDone},
        {"TheTutorialCanBeDoneByAPlayerWhoPressesEverythingEarlyAndTwice",
         // Esc in the opening, START twice, everything mashed through the course, Esc at the
         // finish and on the way home, Home twice.
         R"(load Gameplay
set static MenuController.heart 3
set static MenuController.shieldValue 1
set static MenuController.shieldIvalue[0] 2
set static MenuController.gunIvalue 2
set static MenuController.magnetIvalue 2
set static MenuController.supportIvalue 2
key escape
seconds 1
key space
key escape
seconds 1.2
press startGame
try press startGame
)" + mashing(22) + R"(key escape
)" + kHomeFromTheFinish + R"(press HomeOver
try press HomeOver
key escape
)" + kInTheMenu + R"(print pref Vshield1
print pref Mgun
print pref Msupport
print pref Mmagnet
)",
         [](Values& v, const std::string& out) {
             expectTutorialDone(v, out);
             // Two of each, one used: every cooldown outlasts the course.
             for (const char* key : {"pref Vshield1", "pref Mgun", "pref Msupport", "pref Mmagnet"}) EXPECT_EQ(v[key], "1") << key;
         }},
        {"SkillKeysAndButtonsSpendNothingOnTheGameOverPanel",
         normalRun() + R"(press startGame
seconds 1
set static MenuController.heart 0
seconds 1
print active GameManager.panelOver
key 4
key 2
frames 1
key 3
key 1
frames 1
try press btnShield
try press btnGuns
try press btnMagnet
try press btnSupport
frames 2
print static MenuController.shieldIvalue[0]
print static MenuController.gunIvalue
print static MenuController.magnetIvalue
print static MenuController.supportIvalue
print pref Mgun
)",
         [](Values& v, const std::string&) {
             ASSERT_EQ(v["active GameManager.panelOver"], "true");
             for (const char* item : {"static MenuController.shieldIvalue[0]", "static MenuController.gunIvalue",
                                      "static MenuController.magnetIvalue", "static MenuController.supportIvalue"})
                 EXPECT_EQ(v[item], "2") << item;
             EXPECT_EQ(v["pref Mgun"], "<absent>");
         }},
        {"SkillKeysMashedAtTheJumpLessonKeepEachSkillForItsOwnLesson",
         // One of each, and a wait at the jump lesson past every active phase: spent early, the
         // later lessons would have nothing left to teach with.
         R"(load Gameplay
set static MenuController.heart 5
set static MenuController.energy 5
set static MenuController.shieldValue 1
set static MenuController.shieldIvalue[0] 1
set static MenuController.gunIvalue 1
set static MenuController.magnetIvalue 1
set static MenuController.supportIvalue 1
seconds 2.2
press startGame
frames 71
print static GameManager.tutorialStep
key 1
key 2
frames 1
key 3
key 4
frames 1
try press btnGuns
try press btnSupport
frames 1
print static MenuController.gunIvalue
seconds 11
key space
frames 149
)" + std::string(kShieldToFinish) + R"(print static GameManager.tutorialStep
print static MenuController.heart
print static MenuController.shieldIvalue[0]
print static MenuController.gunIvalue
print static MenuController.magnetIvalue
print static MenuController.supportIvalue
)",
         [](Values& v, const std::string& out) {
             EXPECT_EQ(printed(out, "static GameManager.tutorialStep"), (std::vector<std::string>{"1", "6"}));
             EXPECT_EQ(printed(out, "static MenuController.gunIvalue"), (std::vector<std::string>{"1", "0"}))
                 << "kept through the jump lesson, used at its own";
             EXPECT_EQ(v["static MenuController.heart"], "5") << "no lesson let the cat go on without its skill";
             for (const char* item : {"static MenuController.shieldIvalue[0]", "static MenuController.magnetIvalue",
                                      "static MenuController.supportIvalue"})
                 EXPECT_EQ(v[item], "0") << item;
         }},
        {"CoinsStillFlyingAtAnImmediateRetryAreKept",
         normalRun() + R"(press startGame
frames 96
print log
print static MenuController.coin
press pauseGame
press retryGame
frames 2
print static MenuController.coin
print pref Mcoin
)",
         [](Values& v, const std::string& out) {
             int touched = 0;
             std::istringstream lines(out);
             for (std::string line; std::getline(lines, line);) touched += line == "coins" || line == "log = coins";
             auto coins = printed(out, "static MenuController.coin");
             ASSERT_EQ(coins.size(), 2u);
             ASSERT_LT(std::stoi(coins[0]), touched) << "some coins were still flying";
             EXPECT_EQ(std::stoi(coins[1]), touched) << "every coin the cat touched counts";
             EXPECT_EQ(v["pref Mcoin"], coins[1]);
         }},
    };
}

void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

class RunInputScript : public testing::TestWithParam<Session> {};

TEST_P(RunInputScript, HoldsUnderPlayerInput) {
    const Session& s = GetParam();
    puka::test::TempDir dir(std::string("puka_input_") + s.name);
    puka::test::ScriptRun how;
    how.seed = "7";
    auto r = puka::test::runScript(dir.file("data"), s.script, how);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Values v = r.values();
    s.check(v, r.out);
}

INSTANTIATE_TEST_SUITE_P(Sessions, RunInputScript, testing::ValuesIn(sessions()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
