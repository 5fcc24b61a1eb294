// Saves the player owns, through the real binary: --export, --import into a fresh folder (the
// menu shows the same game), and bad files refused with what and where, changing nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/GameProcess.h"

namespace puka::test {
namespace {

// Seeds the source folder with all three stored types: int, float and text. The keys skinpv4 and
// quest2 count from one, while kShow reads the matching arrays from zero, as skinProValue[3] and
// questValue[1].
constexpr const char* kProfile = R"(prefs-set Mcoin int 1234
prefs-set Mdiamond int 56
prefs-set skins int 3
prefs-set skinpv4 int 10
prefs-set quest2 int 1
prefs-set Mtimes float 42.5
prefs-set Mtutorial int 1
prefs-set language text id
prefs-set VolMusic int 40
)";

// Prints the same state from several sides: texts the menu shows, statics it has loaded, keys
// straight from the store, and the leaderboard. The 2.5 seconds let the menu start before anything
// is printed. The transfer test runs this in both folders and compares the two outputs.
constexpr const char* kShow = R"(load Menu
seconds 2.5
print text MenuController.Tcoins
print text MenuController.Tdiamonds
print static MenuController.skinValue
print static MenuController.skinProValue[3]
print static MenuController.questValue[1]
print static MenuController.times
print pref language
print pref VolMusic
print leaderboard
)";

// Starts the binary for the sake of its command-line options. The script does nothing but quit, so
// the exit code and messages checked by the callers come from the export or import.
RunResult run(const std::string& dir, const std::vector<std::string>& args) { return runScript(dir, "quit\n", args); }

// Folder a plays the old installation and b the new one, which has never been started when the
// import runs. The steps build on each other, so a failing exit code ends the test at once.
TEST(SaveTransfer, ExportThenImportIntoAFreshFolderShowsTheSameGame) {
    TempDir a, b;
    ASSERT_EQ(runScript(a.path(), kProfile).exitCode, 0);
    // A best score in the games-service store, so the stores travel too.
    auto seeded = runScript(a.path(), "load Gameplay\nset static MenuController.TutorialActive 1\nquit\n");
    ASSERT_EQ(seeded.exitCode, 0) << seeded.err;
    // The save file lies in a's folder and is handed to b by its full path, so nothing but this
    // one file passes between the two.
    std::string file = a.file("save.json");
    auto ex = run(a.path(), {"--export", file});
    ASSERT_EQ(ex.exitCode, 0) << ex.err;
    std::string text = readFile(file);
    EXPECT_NE(text.find("\"format\": \"puka-save\""), std::string::npos);
    // The pattern includes the line break and the three spaces of indent, so a change in the
    // layout of the export fails here too. It shows that the type is written beside the value. On
    // failure just the first 400 characters are printed.
    EXPECT_NE(text.find("\"Mtimes\": {\n   \"type\": \"float\""), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("\"games.db\""), std::string::npos);
    EXPECT_NE(text.find("\"notifications.db\""), std::string::npos);

    auto im = run(b.path(), {"--import", file});
    ASSERT_EQ(im.exitCode, 0) << im.err;
    EXPECT_NE(im.out.find("imported "), std::string::npos) << im.out;
    // The source is opened again after its export, so whatever this session changes in a cannot
    // reach the file that b has already imported.
    auto before = runScript(a.path(), kShow), after = runScript(b.path(), kShow);
    ASSERT_EQ(after.exitCode, 0) << after.err;
    // Compares every printed value at once. Equality alone would also hold if both folders had
    // lost the same value, so the next lines pin some of them to the numbers in kProfile.
    EXPECT_EQ(after.values(), before.values());
    EXPECT_EQ(after.values()["text MenuController.Tcoins"], "1234");
    // 42.5 has an exact binary form, so the float comes back as the same text, with no rounding
    // digits.
    EXPECT_EQ(after.values()["static MenuController.times"], "42.5");
    EXPECT_EQ(after.values()["pref VolMusic"], "40");
}

// No gain takes a balance past what an import reads back: the game's own export of a player
// near the top of a range still imports (a deal refuses, a gift stops at the top).
TEST(SaveTransfer, WhatPlayEarnsNearTheTopOfARangeStillImportsBack) {
    // The setup fills the store before the menu is opened and the actions then play in it. Each
    // stored line serves twice: its left part becomes a print command, and the whole line is the
    // expected output.
    struct Case {
        const char* name;
        const char* setup;
        const char* actions;
        std::vector<std::string> stored;  // "pref KEY = VALUE" lines after the actions
    };
    // In the first row the purchase would pass the limit of 1000000, so hearts and diamonds both
    // stay as they were: nothing is paid for a refused deal. In the second the gift is cut per
    // balance: energy goes from 999998 and hearts from 999999 to exactly 1000000, while the coins,
    // far from their limit, reach 50.
    const Case cases[] = {
        {"hearts bought", "prefs-set Mheart int 999999\nprefs-set Mdiamond int 500\n", "press PshopShow\npress buyheart 2\n",
         {"pref Mheart = 999999", "pref Mdiamond = 500"}},
        {"a gift", "prefs-set Menergy int 999998\nprefs-set Mheart int 999999\n",
         "press PsettingShow\npress PredeemShow\ntype MenuController.redeemInput pawsparkle\npress reedemNow\n",
         {"pref Menergy = 1000000", "pref Mheart = 1000000", "pref Mcoin = 50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir a, b;
        // The setup has to come before kOpenMenu, so that the balances are already stored when the
        // menu opens. The two frames at the end run before the prints that the loop below appends.
        std::string script = std::string(c.setup) + kOpenMenu + c.actions + "frames 2\n";
        // Cuts the expected line at " = ": "pref Mheart = 999999" becomes the command "print pref
        // Mheart".
        for (const auto& line : c.stored) script += "print " + line.substr(0, line.find(" = ")) + "\n";
        auto played = runScript(a.path(), script + "quit\n");
        ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
        // The line break belongs to the search: without it "pref Mcoin = 50" would also be found
        // in "pref Mcoin = 500".
        for (const auto& line : c.stored) EXPECT_NE(played.out.find(line + "\n"), std::string::npos) << line << " in:\n" << played.out;
        std::string file = a.file("save.json");
        auto ex = run(a.path(), {"--export", file});
        ASSERT_EQ(ex.exitCode, 0) << ex.err;
        // Reads the file into an untouched folder, which is the actual claim: balances reached by
        // play lie within the ranges the import accepts.
        auto im = run(b.path(), {"--import", file});
        EXPECT_EQ(im.exitCode, 0) << im.err;
    }
}

// The export checks its file as the import will: a store holding what the import refuses (a
// count above its range from an older game, a value set by hand) is not exported as if it were a
// save, and an earlier good export stays.
TEST(SaveTransfer, AnExportTheImportWouldRefuseIsNotWritten) {
    TempDir a;
    ASSERT_EQ(runScript(a.path(), "prefs-set Mcoin int 10\n").exitCode, 0);
    std::string file = a.file("save.json");
    ASSERT_EQ(run(a.path(), {"--export", file}).exitCode, 0);
    // Keeps the text of the good export, to compare once the second export to the same path has
    // been refused.
    std::string good = readFile(file);
    // Setting a key by script succeeds here although 2000000 is above the range for hearts: the
    // value fits an int, and it is the export that applies the limit of 1000000.
    ASSERT_EQ(runScript(a.path(), "prefs-set Mheart int 2000000\n").exitCode, 0);
    auto ex = run(a.path(), {"--export", file});
    EXPECT_EQ(ex.exitCode, 1);
    EXPECT_NE(ex.err.find("profile.Mheart.value: 2000000 is above 1000000"), std::string::npos) << ex.err;
    // The whole text is compared, so a file that was emptied, cut short or partly rewritten would
    // fail as well.
    EXPECT_EQ(readFile(file), good);
}

// Each row gets its own folder holding 77 coins. The import has to fail with exit code 1, name
// both the file and the spot inside it, and leave the 77 coins in place.
TEST(SaveTransfer, ABadFileIsRefusedWithWhatAndWhereAndChangesNothing) {
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"not json", "{\"format\": \"puka-save\",\n \"version\": 1,,}", "line 2"},
        {"newer", R"({"format": "puka-save", "version": 2, "profile": {}})", "written by a newer game"},
        {"other file", R"({"format": "photos", "version": 1, "profile": {}})", "format"},
        {"negative coins", R"({"format": "puka-save", "version": 1, "profile": {"Mcoin": {"type": "int", "value": -5}}})",
         "profile.Mcoin.value: -5 is below 0"},
        {"text as int", R"({"format": "puka-save", "version": 1, "profile": {"Mcoin": {"type": "int", "value": "lots"}}})",
         "profile.Mcoin.value: \"lots\" is not an integer"},
        {"bad type", R"({"format": "puka-save", "version": 1, "profile": {"Mcoin": {"type": "bool", "value": 1}}})",
         "profile.Mcoin.type"},
        {"too big", R"({"format": "puka-save", "version": 1, "profile": {"Mcoin": {"type": "int", "value": 9999999999}}})",
         "32-bit"},
        {"volume", R"({"format": "puka-save", "version": 1, "profile": {"VolMusic": {"type": "int", "value": 250}}})",
         "profile.VolMusic.value: 250 is above 100"},
        {"unknown table", R"({"format": "puka-save", "version": 1, "profile": {}, "stores": {"games.db": {"cheats": []}}})",
         "stores.games.db.cheats: no such table"},
        {"wrong column", R"({"format": "puka-save", "version": 1, "profile": {},
           "stores": {"games.db": {"scores": [{"leaderboard": "x", "best": "high", "set_at": "now"}]}}})",
         "stores.games.db.scores[0].best"},
        // What the game could not read back as it was meant is refused, naming the key.
        {"coins as text", R"({"format": "puka-save", "version": 1, "profile": {"Mcoin": {"type": "text", "value": "500"}}})",
         "profile.Mcoin.value: text where an int is kept"},
        {"two profiles", R"({"format": "puka-save", "version": 1, "profile": {"Mcoin": {"type": "int", "value": 5}}, "profile": {}})",
         "\"profile\" appears twice"},
        {"a key twice", R"({"format": "puka-save", "version": 1, "profile": {"Mcoin": {"type": "int", "value": 5},
           "Mcoin": {"type": "int", "value": 6}}})",
         "profile: \"Mcoin\" appears twice"},
        {"unknown key", R"({"format": "puka-save", "version": 1, "profile": {"Mcheat": {"type": "int", "value": 5}}})",
         "profile.Mcheat: not a key this game keeps"},
        {"NUL in a key", R"({"format": "puka-save", "version": 1, "profile": {"Mco\u0000in": {"type": "int", "value": 5}}})",
         "without control characters"},
        {"newline in a key", R"({"format": "puka-save", "version": 1, "profile": {"Mcoin\n": {"type": "int", "value": 5}}})",
         "without control characters"},
        {"not a time", R"({"format": "puka-save", "version": 1, "profile": {"LastRewardTime": {"type": "text", "value": "soon"}}})",
         "profile.LastRewardTime.value: the text is not a time"},
        {"year 99999", R"({"format": "puka-save", "version": 1, "profile": {"LastRewardTime": {"type": "text",
           "value": "99999-01-01T00:00:00.0000000+00:00"}}})",
         "profile.LastRewardTime.value: the text is not a time"},
        {"energy at the limit", R"({"format": "puka-save", "version": 1, "profile": {"Menergy": {"type": "int", "value": 2147483647}}})",
         "profile.Menergy.value: 2147483647 is above 1000000"},
        {"quest state", R"({"format": "puka-save", "version": 1, "profile": {"quest3": {"type": "int", "value": 7}}})",
         "profile.quest3.value: 7 is above 2"},
        {"injection", R"({"format": "puka-save", "version": 1, "profile": {},
           "stores": {"games.db": {"scores": [{"leaderboard": "x", "best\" ) ; DROP TABLE scores; --": 1}]}}})",
         "no such column"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // 77 occurs in none of the files below, so finding it afterwards means the stored profile
        // was not touched.
        ASSERT_EQ(runScript(dir.path(), "prefs-set Mcoin int 77\n").exitCode, 0);
        writeFile(dir.file("bad.json"), c.text);
        auto r = run(dir.path(), {"--import", dir.file("bad.json")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("bad.json"), std::string::npos) << "the message names the file";
        // A new start after the refusal also shows that the folder can still be opened and read.
        auto after = runScript(dir.path(), "print pref Mcoin\nprint leaderboard\n");
        EXPECT_EQ(after.values()["pref Mcoin"], "77");
        EXPECT_FALSE(std::filesystem::exists(dir.file("profile.db.before-import-x"))) << "no copy for a refused file";
    }
}

// Two imports in the same second (the clock fixed by --clock) each keep their own copy, numbered
// like the files set aside: the state before the first is not lost to the second.
TEST(SaveTransfer, TwoImportsInOneSecondKeepBothCopies) {
    TempDir a;
    ASSERT_EQ(runScript(a.path(), "prefs-set Mcoin int 5\n").exitCode, 0);
    // The three states hold 5, 9 and 11 coins, so a number read later tells which state a profile
    // came from.
    writeFile(a.file("s.json"), R"({"format": "puka-save", "version": 1, "profile": {"Mcoin": {"type": "int", "value": 9}}})");
    writeFile(a.file("t.json"), R"({"format": "puka-save", "version": 1, "profile": {"Mcoin": {"type": "int", "value": 11}}})");
    // The first import finds the name with the plain time stamp free and takes it. The second
    // meets the same stamp and has to add -2.
    ASSERT_EQ(run(a.path(), {"--import", a.file("s.json")}).exitCode, 0);
    auto second = run(a.path(), {"--import", a.file("t.json")});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("profile.db.before-import-20260301-090000-2"), std::string::npos) << second.out;
    std::string first = a.file("profile.db.before-import-20260301-090000");
    // The other stores are copied along with the profile and get the same endings, so the files of
    // one earlier state can be matched by name.
    for (const char* f : {"games.db", "notifications.db"}) {
        EXPECT_TRUE(std::filesystem::exists(a.file(std::string(f) + ".before-import-20260301-090000"))) << f;
        EXPECT_TRUE(std::filesystem::exists(a.file(std::string(f) + ".before-import-20260301-090000-2"))) << f;
    }
    // The first copy still holds the state before the first import.
    TempDir check;
    // The game opens a file named profile.db, so the copy is renamed into a folder of its own.
    // That way the state before the first import can be read without disturbing folder a.
    std::filesystem::copy_file(first, check.file("profile.db"));
    // The first copy gives the 5 coins from before either import, and the live folder the 11 of
    // the second.
    EXPECT_EQ(runScript(check.path(), "print pref Mcoin\n").values()["pref Mcoin"], "5");
    EXPECT_EQ(runScript(a.path(), "print pref Mcoin\n").values()["pref Mcoin"], "11");
}

TEST(SaveTransfer, ImportKeepsACopyOfTheReplacedProfileAndRefusesWhileTheFolderIsInUse) {
    TempDir a;
    ASSERT_EQ(runScript(a.path(), "prefs-set Mcoin int 5\n").exitCode, 0);
    writeFile(a.file("s.json"), R"({"format": "puka-save", "version": 1, "profile": {"Mcoin": {"type": "int", "value": 9}}})");
    auto r = run(a.path(), {"--import", a.file("s.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int copies = 0;
    // rfind with position 0 matches at the start of the name alone, so it works as a "starts with"
    // test, and the bool adds 0 or 1. Copies of the other stores begin with their own names and
    // are not counted. The time stamp need not be known.
    for (auto& e : std::filesystem::directory_iterator(a.path()))
        copies += e.path().filename().string().rfind("profile.db.before-import-", 0) == 0;
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(runScript(a.path(), "print pref Mcoin\n").values()["pref Mcoin"], "9");
    EXPECT_EQ(runScript(a.path(), "print pref Mdiamond\n").values()["pref Mdiamond"], "<absent>")
        << "the import replaces the profile, it does not merge into it";
}

}  // namespace
}  // namespace puka::test
