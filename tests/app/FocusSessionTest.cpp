// Keyboard focus through the real binary, as a newcomer meets it: where the ring goes first,
// where arrows take it, where it comes back to, and what it draws around.
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "support/GameProcess.h"

namespace puka::test {
namespace {

/// Every focus printed, in order.
std::vector<std::string> focusSteps(const std::string& out) {
    std::vector<std::string> steps;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("focus = ", 0) == 0) steps.push_back(line.substr(8));
    return steps;
}

// Enter, Enter after the consent used to open "Leave the game?" on Yes and quit with the next
// Enter: after the consent the ring is on START, so Enter, Enter consents and starts.
TEST(FocusSession, EnterThroughTheIntroStartsTheGameAndNeverQuits) {
    TempDir dir;
    auto r = runScript(dir.path(), R"(seconds 3.5
key enter
frames 1
print focus
key enter
frames 20
print focus
key enter
frames 1
seconds 7
print scene
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(focusSteps(r.out), (std::vector<std::string>{"IntroButtonPrivacyYes", "IntroButtonStart"}));
    EXPECT_NE(r.out.find("scene = Menu\n"), std::string::npos) << r.out;
}

// "Leave the game?" focuses its safe No; No gives the focus back to Exit, and Enter on Exit
// then No stays in the game.
TEST(FocusSession, TheExitDialogFocusesNoAndGivesTheFocusBack) {
    TempDir dir;
    auto r = runScript(dir.path(), R"(prefs-set Sprivacy int 1
seconds 3.5
press PexitShow
frames 20
key down
frames 1
print focus
key enter
frames 20
print focus
key enter
frames 20
print focus
key enter
frames 20
print scene
print active IntroController.PanelExit
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(focusSteps(r.out), (std::vector<std::string>{"IntroButtonExitNo", "IntroButtonExit", "IntroButtonExitNo"}));
    EXPECT_NE(r.out.find("scene = Intro\nactive IntroController.PanelExit = false\n"), std::string::npos) << r.out;
}

// The menu's first focus is PLAY, the daily reward window's is CLAIM; a panel closed with Esc
// gives the focus back to the button that opened it.
TEST(FocusSession, MenuFocusesPlayClaimAndTheOpenerAgain) {
    TempDir dir;
    auto r = runScript(dir.path(), R"(load Menu
seconds 3
key down
frames 1
print focus
key escape
frames 20
key down
frames 1
print focus
press PsettingShow
frames 20
key down
frames 1
print focus
key escape
frames 20
print focus
print active MenuController.Psettings
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(focusSteps(r.out), (std::vector<std::string>{"DRButtonClaim", "BtnPlay", "BtnSetSound", "BtnSettings"}));
    EXPECT_EQ(r.values()["active MenuController.Psettings"], "false");
}

// Left and Right stay on their row: from "Jump key" Right is "Pause key", not the "30 fps
// saver" above it.
TEST(FocusSession, ArrowsOnTheComfortPageStayOnTheirRow) {
    TempDir dir;
    auto r = runScript(dir.path(), std::string(kOpenMenu) + R"(press PsettingShow
frames 20
press open
frames 20
key down
key down
key down
key down
key down
frames 1
print focus
key right
frames 1
print focus
key left
frames 1
print focus
key up
frames 1
print focus
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(focusSteps(r.out),
              (std::vector<std::string>{"ComfortKeyJump", "ComfortKeyPause", "ComfortKeyJump", "ComfortMotion"}));
}

// In a run the ring goes round a skill button with its count, never across it.
TEST(FocusSession, TheRingInARunGoesRoundASkillsCount) {
    TempDir dir;
    auto r = runScript(dir.path(), R"(load Gameplay
set static MenuController.heart 3
set static MenuController.energy 5
set static MenuController.TutorialActive 1
set static MenuController.supportIvalue 2
seconds 2.2
press startGame
seconds 0.5
key down
key right
key right
key right
key right
frames 1
print focus
print ring
print rect GameManager.valueSkillP
print rect GameManager.supportBtn
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto v = r.values();
    ASSERT_EQ(v["focus"], "BtnSupport");
    auto rect = [](const std::string& s) {
        std::istringstream in(s);
        float x = 0, y = 0, w = 0, h = 0;
        in >> x >> y >> w >> h;
        return std::array<float, 4>{x, y, x + w, y + h};
    };
    auto ring = rect(v["ring"]), count = rect(v["rect GameManager.valueSkillP"]), button = rect(v["rect GameManager.supportBtn"]);
    for (const auto& inside : {count, button}) {
        EXPECT_LT(ring[0], inside[0]);
        EXPECT_LT(ring[1], inside[1]);
        EXPECT_GT(ring[2], inside[2]);
        EXPECT_GT(ring[3], inside[3]);
    }
    EXPECT_GE(ring[3], 712.0f) << "down to the name under the button";
}

}  // namespace
}  // namespace puka::test
