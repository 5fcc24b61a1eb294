// End to end through the game binary: a tap on a locked skin's card says how many pieces it
// still needs and where they come from, in the player's language; an owned skin's card takes
// no tap of its own, and its select control works as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"

namespace puka {
namespace {

constexpr std::uintmax_t kMinShotBytes = 20000;

test::RunResult runMenu(const test::TempDir& dir, const std::string& name, const std::string& before,
                        const std::string& script) {
    test::ScriptRun how;
    how.mergeErrors = true;
    return test::runScript(dir.file(name), before + test::kOpenMenu + "press PskinShow\nframes 20\n" + script, how);
}

void expectLine(const test::RunResult& r, const std::string& line) {
    EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << "missing \"" << line << "\" in:\n" << r.out;
}

struct LockedCase {
    const char* name;
    const char* staged;  // prefs-set lines before the menu opens
    int card;            // PskinLockedShow argument: skin index 0..9
    const char* title;
    const char* need;    // the first line of the message
    const char* source;  // a part of the second
};

class LockedSkin : public ::testing::TestWithParam<LockedCase> {};

TEST_P(LockedSkin, SaysWhatItStillNeedsAndChangesNothing) {
    const LockedCase& c = GetParam();
    test::TempDir dir{"puka-skin"};
    std::string shot = dir.file("locked.png");
    auto r = runMenu(dir, "data", c.staged, "press PskinLockedShow " + std::to_string(c.card) + R"(
frames 20
print active MenuController.PskinLocked
print text MenuController.TskinLockedTitle
print text MenuController.TskinLockedText
screenshot )" + shot + R"(
print cues
press PskinLockedHide
print active MenuController.PskinLocked
print active MenuController.Pskins
print pref skins
print pref skinpv)" + std::to_string(c.card + 1) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    expectLine(r, "active MenuController.PskinLocked = true");
    expectLine(r, std::string("text MenuController.TskinLockedTitle = ") + c.title);
    expectLine(r, std::string("text MenuController.TskinLockedText = ") + c.need);
    EXPECT_NE(r.out.find(c.source), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("btnClick"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("errorPopAudio"), std::string::npos) << "a locked skin is no error:\n" << r.out;
    expectLine(r, "active MenuController.PskinLocked = false");
    expectLine(r, "active MenuController.Pskins = true");
    // Asking is free: neither the choice nor the progress moves.
    expectLine(r, "pref skins = <absent>");
    EXPECT_GT(std::filesystem::file_size(shot), kMinShotBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Skins, LockedSkin,
    ::testing::Values(
        LockedCase{"NewPlayersShadow", "", 1, "Shadow is locked", "10 more pieces unlock Shadow.", "redeem code"},
        LockedCase{"SevenPiecesMissing", "prefs-set skinpv2 int 3\n", 1, "Shadow is locked",
                   "7 more pieces unlock Shadow.", "\"Spend 10,000 diamonds\""},
        LockedCase{"OnePieceMissing", "prefs-set skinpv4 int 9\n", 3, "Olive is locked", "1 more piece unlocks Olive.",
                   "day 7 of the daily reward"},
        LockedCase{"ANegativeStoredProgressCountsFromIt", "prefs-set skinpv10 int -2\n", 9, "Luna is locked",
                   "12 more pieces unlock Luna.", "all ten quests"},
        LockedCase{"InIndonesian", "prefs-set language text id\nprefs-set skinpv7 int 4\n", 6, "Jahe masih terkunci",
                   "Butuh 6 keping lagi untuk membuka Jahe.", "rekor waktu baru"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OwnedSkin, ItsCardTakesNoTapAndItsSelectControlStillChooses) {
    test::TempDir dir{"puka-skin"};
    // Skin 3 reached 10 pieces: its card stops asking, its select control chooses it.
    auto r = runMenu(dir, "data", "prefs-set skinpv3 int 10\n", R"(try press PskinLockedShow 0
try press PskinLockedShow 2
print active MenuController.PskinLocked
press PskinUseChar 2
print pref skins
frames 1
print active MenuController.skinSelected[2]
)");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    expectLine(r, "active MenuController.PskinLocked = false");
    expectLine(r, "pref skins = 2");
    expectLine(r, "active MenuController.skinSelected[2] = true");
}

TEST(LockedSkinMessage, EscClosesItAndLeavesTheSkinsOpen) {
    test::TempDir dir{"puka-skin"};
    auto r = runMenu(dir, "data", "", R"(press PskinLockedShow 4
frames 20
key escape
frames 2
print active MenuController.PskinLocked
print active MenuController.Pskins
press PskinLockedShow 5
frames 1
print text MenuController.TskinLockedTitle
)");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    expectLine(r, "active MenuController.PskinLocked = false");
    expectLine(r, "active MenuController.Pskins = true");
    // The message always names the skin tapped last.
    expectLine(r, "text MenuController.TskinLockedTitle = Charlie is locked");
}

}  // namespace
}  // namespace puka
