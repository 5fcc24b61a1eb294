// The binary's scripted sessions: printing, determinism, errors, screenshots, a broken profile.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/GameProcess.h"

namespace puka::test {
namespace {

// The coins are stored before the menu is loaded, so that the menu reads them at its start. No
// value is set for hearts, and the key Nothing is never written, to show what is printed in those
// cases. The 120 frames are two seconds of game time.
constexpr const char* kSession = R"(# a short session through the intro into the menu
print scene
prefs-set Mcoin int 250
print pref Mcoin
print pref Nothing
load Menu
frames 120
print scene
print static MenuController.coin
print static MenuController.heart
print cues
quit
)";

TEST(ScriptSession, PrintsStoreKeysStaticsAndCues) {
    TempDir dir;
    auto r = runScript(dir.path(), kSession);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Printed before any load command, so this is the scene the game opens by itself.
    EXPECT_NE(r.out.find("scene = Intro\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pref Mcoin = 250\n"), std::string::npos);
    EXPECT_NE(r.out.find("pref Nothing = <absent>\n"), std::string::npos);
    EXPECT_NE(r.out.find("scene = Menu\n"), std::string::npos);
    // The number was written under the key Mcoin and comes back from the menu's static, so it has
    // passed through the store and the loading of the profile. The 5 hearts below are what a new
    // player starts with.
    EXPECT_NE(r.out.find("static MenuController.coin = 250\n"), std::string::npos);
    EXPECT_NE(r.out.find("static MenuController.heart = 5\n"), std::string::npos);
    EXPECT_NE(r.out.find("MusicMenu"), std::string::npos) << "the menu starts its music";
}

// Each run has a folder of its own, so the second cannot pick up anything the first has stored.
TEST(ScriptSession, SameSeedSameOutputAndSameStore) {
    TempDir a, b;
    auto ra = runScript(a.path(), kSession);
    auto rb = runScript(b.path(), kSession);
    ASSERT_EQ(ra.exitCode, 0) << ra.err;
    // The whole output is compared, and with it the scenes, stored keys, statics and cues that
    // kSession prints.
    EXPECT_EQ(ra.out, rb.out);
}

TEST(ScriptSession, ErrorsStopWithExitCodeTwoAndNameTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\nfly away\n", "script line 2: unknown command \"fly\""},
        {"# comment\n\npress noSuchOperation\n", "script line 3: no shown, interactable button"},
        {"print text NoClass.field\n", "script line 1: unknown class"},
        {"frames lots\n", "script line 1: frames"},
        // Out of the 32-bit range is an error, never a wrapped value.
        {"prefs-set Mcoin int 3000000000\n", "script line 1: prefs-set: \"3000000000\" is not a 32-bit int"},
        {"prefs-set Mcoin int -2147483649\n", "script line 1: prefs-set: \"-2147483649\" is not a 32-bit int"},
        {"prefs-set Mcoin int 99999999999999999999\n", "is not a 32-bit int"},
        {"prefs-set Mtimes float 1e40\n", "script line 1: prefs-set: \"1e40\" is not a finite float"},
        {"set static MenuController.coin 4294967296\n", "script line 1: cannot set MenuController.coin"},
        {"load Menu\npress buyCoins 4294967298\n", "script line 2: press: \"4294967298\" is not a 32-bit whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir dir;
        auto r = runScript(dir.path(), c.script);
        // A script error ends with 2, while a start that fails, as in the tests with broken assets
        // below, ends with 1.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Both sessions share one folder, so the second can see whether the refused command left anything
// behind.
TEST(ScriptSession, TheIntegerLimitsThemselvesAreAcceptedAndARefusedValueStoresNothing) {
    TempDir dir;
    auto refused = runScript(dir.path(), "prefs-set Mcoin int 3000000000\n");
    EXPECT_EQ(refused.exitCode, 2);
    // Mcoin is printed before it is set: the first line shows the state left by the refused
    // session, the later ones the limits just stored.
    auto r = runScript(dir.path(), R"(print pref Mcoin
prefs-set Mcoin int 2147483647
prefs-set Mdiamond int -2147483648
set static MenuController.heart 2147483647
print pref Mcoin
print pref Mdiamond
print static MenuController.heart
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The output is searched as text because Mcoin is printed twice, and both lines matter.
    EXPECT_NE(r.out.find("pref Mcoin = <absent>\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pref Mcoin = 2147483647\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pref Mdiamond = -2147483648\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("static MenuController.heart = 2147483647\n"), std::string::npos) << r.out;
}

TEST(ScriptSession, ScreenshotWritesAPlausiblePng) {
    TempDir dir;
    std::string png = dir.file("intro.png");
    auto r = runScript(dir.path(), "frames 30\nscreenshot " + png + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string bytes = readFile(png);
    ASSERT_GT(bytes.size(), 10000u) << "a real picture, not an empty frame";
    // A PNG file begins with a byte that is not text, followed by these three letters, hence the
    // offset of 1.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

// The file is one byte repeated 4096 times, so no part of it can be read as a profile. The game
// has to start as if the folder were new and still keep the file.
TEST(ScriptSession, GarbageProfileIsMovedAsideAndTheGameStarts) {
    TempDir dir;
    writeFile(dir.file("profile.db"), std::string(4096, '\x5a'));
    auto r = runScript(dir.path(), "print pref Mcoin\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("pref Mcoin = <absent>"), std::string::npos);
    bool movedAside = false;
    // The ending after "corrupt-" is not known here, so the folder is searched by the start of the
    // name.
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("profile.db.corrupt-", 0) == 0) {
            movedAside = true;
            EXPECT_EQ(readFile(e.path().string()), std::string(4096, '\x5a')) << "the old bytes are kept";
        }
    // Without this flag the test would pass when no file was moved, since the check inside the
    // loop would never run.
    EXPECT_TRUE(movedAside);
    EXPECT_NE(r.err.find("set aside"), std::string::npos) << "the player is told: " << r.err;
}

TEST(ScriptSession, ABrokenLaterSceneStopsTheStartNamingTheFile) {
    TempDir dir;
    std::string assets = dir.file("assets");
    // The test works on its own copy, so the shared assets stay intact. The copy must be recursive
    // because the scenes lie in a subfolder.
    std::filesystem::copy(PUKA_TEST_ASSETS, assets, std::filesystem::copy_options::recursive);
    std::string gameplay = readFile(assets + "/scenes/Gameplay.json");
    auto at = gameplay.find("\"type\": \"GameManager\"");
    // If the text were missing, the replace below would throw for a position outside the string.
    // The assertion reports it plainly instead.
    ASSERT_NE(at, std::string::npos);
    // Only the type name is misspelled. The file remains valid JSON, so the refusal has to come
    // from the check of component types.
    gameplay.replace(at, std::string("\"type\": \"GameManager\"").size(), "\"type\": \"GameManagr\"");
    writeFile(assets + "/scenes/Gameplay.json", gameplay);
    // The script never loads Gameplay, so the error can only come from a check of the scenes made
    // at the start.
    auto r = runScript(dir.file("data"), "print scene\n", std::vector<std::string>{"--assets", assets});
    EXPECT_EQ(r.exitCode, 1) << "the game stops at the start, before a player pays energy for a broken run";
    EXPECT_NE(r.err.find("Gameplay.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("unknown component type \"GameManagr\""), std::string::npos) << r.err;
}

TEST(ScriptSession, ABrokenBindingsFileStopsTheStartNamingIt) {
    TempDir dir;
    std::string assets = dir.file("assets");
    std::filesystem::copy(PUKA_TEST_ASSETS, assets, std::filesystem::copy_options::recursive);
    // Positions count from zero: "1" is slotKeys[0], and Escape is slotKeys[1], the one named in
    // the message.
    writeFile(assets + "/bindings.json", R"({"slotKeys": ["1", "Escape"]})");
    auto r = runScript(dir.file("data"), "print scene\n", std::vector<std::string>{"--assets", assets});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("bindings.json: slotKeys[1]: Escape closes panels"), std::string::npos) << r.err;
    // The same folder now lacks the file altogether. This must stop the start too, with a message
    // of its own.
    std::filesystem::remove(assets + "/bindings.json");
    r = runScript(dir.file("data"), "print scene\n", std::vector<std::string>{"--assets", assets});
    EXPECT_EQ(r.exitCode, 1) << "the skill keys are game data: a start without them is a broken install";
    EXPECT_NE(r.err.find("bindings.json: cannot be read"), std::string::npos) << r.err;
}

TEST(ScriptSession, StoreSurvivesBetweenSessions) {
    TempDir dir;
    // The first session ends without a quit command, and the value must still be on disk when the
    // second process starts.
    ASSERT_EQ(runScript(dir.path(), "prefs-set Mdiamond int 9\nframes 2\n").exitCode, 0);
    auto r = runScript(dir.path(), "print pref Mdiamond\n");
    EXPECT_NE(r.out.find("pref Mdiamond = 9"), std::string::npos) << r.out << r.err;
}

TEST(ScriptSession, TheIdleMenuIsInMotion) {
    // Two pictures of the untouched menu half a second apart: the cat idles and clouds drift.
    TempDir dir;
    std::string a = dir.file("a.png"), b = dir.file("b.png");
    auto r = runScript(dir.path(), "load Menu\nseconds 1\nscreenshot " + a + "\nseconds 0.5\nscreenshot " + b + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string first = readFile(a), second = readFile(b);
    ASSERT_GT(first.size(), 10000u);
    // A menu that stood still would give two equal files.
    EXPECT_NE(first, second);
}

TEST(ScriptSession, AScreenshotIsTheSameWhetherTheFrameBeforeWasDrawnOrNot) {
    // Without a window only the screenshot's own frame is drawn. A panel that has just reached
    // its size must still be drawn at that size, not stretched from the picture of another panel
    // drawn for an earlier screenshot (its rounded frame came out stepped, its corners squashed).
    TempDir dir, other;
    std::string alone = dir.file("alone.png"), after = other.file("after.png"), before = other.file("before.png");
    // Both runs draw the settings panel, close it and open the exit panel, so a picture of another
    // panel already exists when the exit panel appears. The folder is a parameter so that each run
    // writes its own settings.png.
    auto open = [](const TempDir& d) {
        return std::string(kOpenMenu) + "press PsettingShow\nframes 20\nscreenshot " + d.file("settings.png") +
               "\npress PsettingHide\npress PexitGameShow\n";
    };
    auto a = runScript(dir.path(), open(dir) + "frames 20\nscreenshot " + alone + "\n");
    // 19 and 1 frames add up to the 20 of the first run, so both final pictures show the same
    // moment. The one difference is that here the frame before was drawn as well.
    auto b = runScript(other.path(), open(other) + "frames 19\nscreenshot " + before + "\nframes 1\nscreenshot " + after + "\n");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    std::string first = readFile(alone);
    ASSERT_GT(first.size(), 10000u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both pictures as raw bytes on a
    // failure.
    EXPECT_TRUE(first == readFile(after)) << "the frames differ";
}

}  // namespace
}  // namespace puka::test
