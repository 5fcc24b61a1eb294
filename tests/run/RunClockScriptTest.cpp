// End to end through the game binary: the run clock on the HUD counts whole seconds, so the last
// half second of a minute still reads 59 and never "0 : 0 : 60".
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace {

TEST(RunClockScript, TheLastHalfSecondOfAMinuteReadsFiftyNine) {
    puka::test::TempDir dir("puka-clock");
    // A normal run with hearts to spare, so the cat runs on through every obstacle for a minute;
    // the clock is read at 59.5, 59.67, 59.83 and 60 s after the start button.
    std::string script = R"(set static MenuController.TutorialActive 1
load Gameplay
set static MenuController.heart 999
set static MenuController.energy 5
seconds 2.2
press startGame
frames 3570
print text GameManager.Ttimer
frames 10
print text GameManager.Ttimer
frames 10
print text GameManager.Ttimer
frames 10
print text GameManager.Ttimer
)";
    puka::test::ScriptRun how;
    how.seed = "3";
    auto r = puka::test::runScript(dir.file("data"), script, how);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<std::string> shown;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("text GameManager.Ttimer = ", 0) == 0) shown.push_back(line.substr(26));
    EXPECT_EQ(shown, (std::vector<std::string>{"0 : 0 : 59", "0 : 0 : 59", "0 : 0 : 59", "0 : 1 : 0"})) << r.out;
}

}  // namespace
