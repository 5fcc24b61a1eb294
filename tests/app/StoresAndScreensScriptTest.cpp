// End to end through the game binary: the services' damaged files, the store of a build that
// sells nothing, the sound buttons, the inventory's messages across a language switch, the
// shipped redeem code and the identifiers reported to the games service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace puka::test {
namespace {

namespace fs = std::filesystem;


// Drives the game binary through menu scripts and checks the lines it prints. Error output is
// merged into the normal output, so notices about damaged files and printed values are searched in
// one text. The data argument of run picks a subdirectory of the test's own temporary directory:
// launching twice on the same one shows what was kept, and a name per case gives each an empty
// store. The parameterised store tests derive from this fixture to use the same run and the same
// ordered search.
class StoresAndScreens : public ::testing::Test {
protected:
    // The extra arguments go to the binary's command line, as the store tests do with a settings
    // file. Since the streams are merged, failure messages print r.out rather than r.err.
    RunResult run(const std::string& script, const std::string& data = "data", std::vector<std::string> extra = {}) {
        ScriptRun how;
        how.mergeErrors = true;
        how.extra = std::move(extra);
        return runScript(dir_.file(data), script, how);
    }
    /// Fails unless every line appears, in this order.
    static void expectInOrder(const RunResult& r, const std::vector<std::string>& lines) {
        std::size_t at = 0;
        for (const auto& line : lines) {
            // The added newline fixes the end of the line, so "= 2500" does not accept "= 25000".
            // Other lines may lie between two expected ones.
            std::size_t found = r.out.find(line + "\n", at);
            // A failed ASSERT returns only from this helper; the calling test carries on with its
            // next statement.
            ASSERT_NE(found, std::string::npos) << "missing \"" << line << "\" (in order) in:\n" << r.out;
            // Moving past the start of the match makes a repeated entry need a second occurrence.
            // The sound test relies on this, as it expects the same "icon_sound_on" line twice.
            at = found + 1;
        }
    }
    // GoogleTest builds a new fixture for each test, so every test and every parameter row gets
    // its own directory.
    TempDir dir_{"puka-stores"};
};

TEST_F(StoresAndScreens, DamagedServiceFilesAreSetAsideAndLaterProgressIsKept) {
    // The files are planted before the game has run, so the directory must be made here.
    fs::create_directories(dir_.file("data"));
    writeFile(dir_.file("data/games.db"), std::string(3000, '\x5a'));
    // This file passes a look at its header and fails only further in: 15 characters and a zero
    // byte form SQLite's 16-byte signature, and "garbage" adds 7, giving 23. The length has to be
    // passed because a string built from the literal alone would stop at the zero byte.
    writeFile(dir_.file("data/notifications.db"), std::string("SQLite format 3\0garbage", 23));
    // A claimed quest unlocks an achievement; energy below its maximum asks for a reminder.
    auto first = run("prefs-set cekquest9 int 1\nprefs-set Menergy int 3\n" + std::string(kOpenMenu) +
                     "press PquestShow\npress questClaim 9\nframes 2\nprint banner\n");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_NE(first.out.find("could not be read and were set aside as games.db.corrupt-"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("set aside as notifications.db.corrupt-"), std::string::npos) << first.out;
    int aside = 0;
    // The comparison yields 0 or 1, so the sum counts the files whose names contain the marker.
    for (auto& e : fs::directory_iterator(dir_.file("data"))) aside += e.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(aside, 2) << "both damaged files are kept beside the fresh ones";
    // The next launch finds what the first one stored.
    auto second = run("print achievements\nprint notifications\n");
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_NE(second.out.find("achievements = achievement_use_gunner\n"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("Energy Full"), std::string::npos) << second.out;
}

// One row of the store test. The expected lines may leave out some of what the script prints but
// must keep its order: first label, seventh label, message, diamonds.
struct StoreCase {
    const char* name;
    const char* lang;
    bool purchasesOn;  // through a settings file, as tests turn them on
    std::vector<std::string> expected;
};

// GoogleTest finds this overload through the namespace of StoreCase and shows the row's name in
// reports instead of its raw bytes.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds GetParam to the existing fixture, which TEST_P needs.
class StoreOffers : public StoresAndScreens, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreOffers, AreLabelledAndAPurchaseSaysWhyItFailed) {
    const StoreCase& c = GetParam();
    std::vector<std::string> extra;
    // Without the settings file no extra arguments are passed, so the other rows see the binary's
    // own default.
    if (c.purchasesOn) {
        writeFile(dir_.file("on.json"), R"({"storePurchasesEnabled": true})");
        extra = {"--settings", dir_.file("on.json")};
    }
    // The language is stored before the menu opens. The purchase comes after both labels are read,
    // and the diamonds are printed last: a refused purchase leaves the key absent, while the
    // permitted one stores 2500.
    auto r = run(std::string("prefs-set language text ") + c.lang + "\n" + kOpenMenu + R"(press PshopShow
print text MenuController.storeOfferLabels[0]
print text MenuController.storeOfferLabels[6]
press storeBuyDiamonds 6
print text MenuController.Tmessage
print pref Mdiamond
)", "data", extra);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    expectInOrder(r, c.expected);
}

// The last argument turns the row's name into part of the test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ThisBuild, StoreOffers,
    ::testing::Values(
        StoreCase{"English", "en", false,
                  {"text MenuController.storeOfferLabels[0] = Not available",
                   "text MenuController.storeOfferLabels[6] = Not available",
                   "text MenuController.Tmessage = The store is not available", "pref Mdiamond = <absent>"}},
        StoreCase{"Indonesian", "id", false,
                  {"text MenuController.storeOfferLabels[0] = Tidak tersedia",
                   "text MenuController.Tmessage = Toko tidak tersedia", "pref Mdiamond = <absent>"}},
        StoreCase{"TurnedOnForTests", "en", true,
                  {"text MenuController.storeOfferLabels[0] = FREE", "pref Mdiamond = 2500"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoresAndScreens, BothSoundButtonsFollowTheMuteFlag) {
    auto r = run(std::string(kOpenMenu) + R"(print text MenuController.audioBTNMenu
press audioSettings
frames 1
print text MenuController.audioBTNMenu
print text MenuController.audioBTN
press audioSettings
frames 1
print text MenuController.audioBTNMenu
)");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // One press must change both buttons and a second must change the menu's back. The first line
    // also shows that a fresh store starts with sound on.
    expectInOrder(r, {"text MenuController.audioBTNMenu = icon_sound_on", "text MenuController.audioBTNMenu = icon_sound_off",
                      "text MenuController.audioBTN = icon_sound_off", "text MenuController.audioBTNMenu = icon_sound_on"});
}

TEST_F(StoresAndScreens, TheInventorysMessagesAndTheSelectedItemFollowTheOutcomeAndTheLanguage) {
    // Only one level 1 shield is stored, so using item 1 succeeds and selling item 2 fails, giving
    // one message of each kind. Item 1 is then selected while the menu is still English, before
    // the switch to Indonesian.
    auto r = run("prefs-set Vshield1 int 1\n" + std::string(kOpenMenu) + R"(press PinventoryShow
press checkItems 1
press usedItems
print text MenuController.TitleItems
print text MenuController.InfoItems
seconds 1.1
press checkItems 2
press sellItems
print text MenuController.TitleItems
print text MenuController.InfoItems
seconds 1.1
press checkItems 1
press PinventoryHide
press PsettingShow
press PLanguageShow
press languageIndonesian
frames 1
print text MenuController.nameItems
print text MenuController.descItems
print text EnergyTimer.textTimer
)");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    expectInOrder(r, {"text MenuController.TitleItems = Done!", "text MenuController.InfoItems = Item has been used",
                      "text MenuController.TitleItems = Oops!", "text MenuController.InfoItems = Not enough items",
                      "text MenuController.nameItems = Perisai Lv 1", "text EnergyTimer.textTimer = PENUH"});
    // The description is printed once, after the language switch, so finding the English opening
    // anywhere in the output means it was not translated.
    EXPECT_EQ(r.out.find("descItems = A level-1"), std::string::npos) << "the description is in the new language too";
}

TEST_F(StoresAndScreens, TheShippedRedeemCodeIsPawsparkle) {
    struct Case {
        const char* typed;
        const char* code;  // "Mcode" afterwards
    } cases[] = {{"pawsparkle", "1"}, {"PUKA2024", "<absent>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The typed text also names the data directory. Sharing one would let the Mcode stored by
        // the accepted code show up in the case that expects it absent.
        auto r = run(std::string(kOpenMenu) + "press PsettingShow\npress PredeemShow\ntype MenuController.redeemInput " +
                         c.typed + "\npress reedemNow\nprint pref Mcode\n",
                     c.typed);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_NE(r.out.find(std::string("pref Mcode = ") + c.code + "\n"), std::string::npos) << r.out;
    }
}

TEST_F(StoresAndScreens, TheGamesServiceHearsTheIdentifiersIssuedForTheProduct) {
    // A run to its game over with a first best time.
    auto r = run(R"(load Gameplay
set static MenuController.heart 1
set static MenuController.energy 5
set static MenuController.TutorialActive 1
seconds 2.2
press startGame
seconds 60
print active GameManager.panelOver
print leaderboard
)");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The needle has no newline, so whatever follows the identifier on that line is left
    // unchecked.
    EXPECT_NE(r.out.find("leaderboard = CgkIp0kaTiwoEAIQAA="), std::string::npos) << r.out;
}

}  // namespace
}  // namespace puka::test
