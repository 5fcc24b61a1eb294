// The run's prompts name the controls as the player bound them, through the real binary: the
// start panel's hint and the jump lesson, in both languages, with the gamepad's button once a
// pad is the device in use.
#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace puka::test {
namespace {

constexpr const char* kPrompts = R"(load Gameplay
set static MenuController.heart 3
set static MenuController.energy 5
seconds 2.2
print text GameManager.panelStart/StartBox/Hint
press startGame
frames 71
print static GameManager.tutorialStep
print text GameManager.StepTutor[0]/Text
key pad:x
frames 1
print text GameManager.StepTutor[0]/Text
key left
frames 1
print text GameManager.StepTutor[0]/Text
)";

std::vector<std::string> lines(const std::string& out, const std::string& expr) {
    std::vector<std::string> all;
    for (std::size_t at = 0; (at = out.find(expr + " = ", at)) != std::string::npos; at += expr.size()) {
        std::size_t from = at + expr.size() + 3;
        all.push_back(out.substr(from, out.find('\n', from) - from));
    }
    return all;
}

TEST(PromptKeys, ThePromptsNameTheBoundKeyAndThePadsButtonWhileAPadIsUsed) {
    struct Case {
        const char* name;
        const char* stored;  // the profile's bindings and language, written in a session before
        const char* hint;
        std::vector<std::string> lesson;
    };
    const Case cases[] = {
        {"defaults", "", "Jump with SPACE or the JUMP button.",
         {"Tap JUMP or press SPACE", "Tap JUMP or press SPACE / A", "Tap JUMP or press SPACE"}},
        {"jump on W, pad jump on Y", "prefs-set KeyJump text W\nprefs-set PadJump text pad:y\n", "Jump with W or the JUMP button.",
         {"Tap JUMP or press W", "Tap JUMP or press W / Y", "Tap JUMP or press W"}},
        {"Indonesian", "prefs-set language text id\n", "Lompat dengan SPASI atau tombol LOMPAT.",
         {"Ketuk LOMPAT atau tekan SPASI", "Ketuk LOMPAT atau tekan SPASI / A", "Ketuk LOMPAT atau tekan SPASI"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (*c.stored) {
            ASSERT_EQ(runScript(dir.path(), c.stored).exitCode, 0);
        }
        ScriptRun how;
        how.seed = "7";
        auto r = runScript(dir.path(), kPrompts, how);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.values()["static GameManager.tutorialStep"], "1") << "at the jump lesson";
        EXPECT_EQ(lines(r.out, "text GameManager.panelStart/StartBox/Hint"), std::vector<std::string>{c.hint});
        EXPECT_EQ(lines(r.out, "text GameManager.StepTutor[0]/Text"), c.lesson);
    }
}

}  // namespace
}  // namespace puka::test
