// A start from the desktop: the game never runs unseen, and a start-up error reaches a player
// who has no terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/DataDir.h"
#include "support/GameProcess.h"
#include "support/XDisplay.h"

namespace puka::test {
namespace {

/// A windowed start on a machine with no display at all (and no sound device).
BinaryRun withoutDisplay(const std::string& dataDir, std::vector<std::string> env = {}) {
    BinaryRun how;
    how.args = {"--data-dir", dataDir, "--frames", "30"};
    how.env = {"-DISPLAY", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"};
    how.env.insert(how.env.end(), env.begin(), env.end());
    return how;
}

TEST(DesktopStart, WithoutADisplayTheGameSaysSoAndEndsInsteadOfRunningUnseen) {
    TempDir dir;
    auto r = runBinary(withoutDisplay(dir.path()));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("cannot open a window (no display?)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << "the message names the way out";
}

TEST(DesktopStart, ADriverThatShowsNothingStillRunsWhenAskedFor) {
    for (const char* driver : {"offscreen", "dummy", "x11,offscreen"}) {
        SCOPED_TRACE(driver);
        TempDir dir;
        auto r = runBinary(withoutDisplay(dir.path(), {std::string("SDL_VIDEODRIVER=") + driver}));
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
}

/// Start-up errors a player can meet, each staged in a fresh folder.
struct StartupFault {
    const char* name;
    const char* says;
};
const StartupFault kFaults[] = {
    {"data folder not writable", "could not create the folder"},
    {"already running", "Puka is already running with this data folder"},
    {"broken asset", "settings.json"},
};

/// The game's arguments for a start that fails with `fault` in `dir`; `held` keeps the lock.
std::vector<std::string> stage(const StartupFault& fault, const TempDir& dir, std::optional<DataDirLock>& held) {
    std::vector<std::string> args = {PUKA_BINARY, "--data-dir", dir.file("data")};
    std::string name = fault.name;
    if (name == "data folder not writable") {
        writeFile(dir.file("data"), "a file where the folder should be");
        args[2] = dir.file("data") + "/puka";
    } else if (name == "already running") {
        std::filesystem::create_directories(dir.file("data"));
        auto lock = DataDirLock::acquire(dir.file("data"));
        if (lock) held.emplace(std::move(*lock));
    } else {
        std::filesystem::copy(PUKA_TEST_ASSETS, dir.file("assets"), std::filesystem::copy_options::recursive);
        writeFile(dir.file("assets") + "/settings.json", "{\"redeemCode\": ");
        args.insert(args.end(), {"--assets", dir.file("assets")});
    }
    return args;
}

TEST(DesktopStart, AStartUpErrorWithoutATerminalIsShownInAMessageBox) {
    if (!canWatchWindows()) GTEST_SKIP() << "xvfb-run, xwininfo or xprop is not installed";
    for (const auto& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        TempDir dir;
        std::optional<DataDirLock> held;
        auto r = watchForWindow(stage(fault, dir, held), "Puka", {"WM_NAME"}, 20, {"SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(r.out.rfind("window\n", 0), 0u) << "no message box came up; the watch saw: " << r.out << r.err;
        EXPECT_NE(r.err.find(fault.says), std::string::npos) << "standard error still says why: " << r.err;
    }
}

TEST(DesktopStart, AStartUpErrorOnATerminalIsPrintedThereAlone) {
    if (!canWatchWindows() || std::system("command -v script > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run, the X utilities or script is not installed";
    for (const auto& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        TempDir dir;
        std::optional<DataDirLock> held;
        // script(1) gives the game a terminal of its own; its standard error goes there.
        std::string line;
        for (const auto& a : stage(fault, dir, held)) line += "'" + a + "' ";
        auto r = watchForWindow({"script", "-qec", line + "2>&1", dir.file("typescript")}, "Puka", {}, 20,
                                {"SDL_AUDIODRIVER=dummy"});
        const std::string ended = "ended 1\n";  // after what the terminal showed
        EXPECT_TRUE(r.out.size() >= ended.size() && r.out.compare(r.out.size() - ended.size(), ended.size(), ended) == 0)
            << "the game waited on a box while its terminal was there: " << r.out;
        EXPECT_NE(readFile(dir.file("typescript")).find(fault.says), std::string::npos) << readFile(dir.file("typescript"));
    }
}

/// A key's value in the [Desktop Entry] of the game's desktop file, as installed.
std::string desktopEntry(const std::string& key) {
    std::string text = readFile(std::string(PUKA_TEST_ASSETS) + "/../packaging/io.github.puka.Puka.desktop");
    auto at = text.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    at += key.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
}

TEST(DesktopStart, TheWindowCarriesItsDesktopEntrysClassAndTheGamesIcon) {
    if (!canWatchWindows()) GTEST_SKIP() << "xvfb-run, xwininfo or xprop is not installed";
    TempDir dir;
    auto r = watchForWindow({PUKA_BINARY, "--data-dir", dir.file("data"), "--frames", "1200"}, "Puka",
                            {"WM_CLASS", "_NET_WM_ICON"}, 30, {"SDL_AUDIODRIVER=dummy", "-SDL_VIDEO_X11_WMCLASS"});
    ASSERT_EQ(r.out.rfind("window\n", 0), 0u) << r.out << r.err;
    std::string wmClass = desktopEntry("StartupWMClass");
    ASSERT_FALSE(wmClass.empty()) << "the desktop entry names the window class its windows carry";
    // A dock matches the entry against the class (the second word of WM_CLASS).
    EXPECT_NE(r.out.find("WM_CLASS(STRING) = \"" + wmClass + "\", \"" + wmClass + "\"\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("_NET_WM_ICON(CARDINAL) = \tIcon (128 x 128)"), std::string::npos) << r.out.substr(0, 400);
}

TEST(DesktopStart, RemindersHandedToTheDesktopCarryTheGamesIconAndEntry) {
    TempDir dir;
    // Energy below its maximum asks for a reminder; the session's end hands it to the scheduler.
    auto r = runScript(dir.path(), "prefs-set Menergy int 3\n" + std::string(kOpenMenu) + "quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string timers = readFile(dir.file("scheduler-double.txt"));
    auto icon = timers.find("\t--icon=");
    ASSERT_NE(icon, std::string::npos) << timers;
    std::string path = timers.substr(icon + 8, timers.find('\t', icon + 1) - icon - 8);
    EXPECT_EQ(path.front(), '/') << "notify-send runs elsewhere: the icon's path is absolute";
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_NE(timers.find("\t--hint=string:desktop-entry:" + desktopEntry("StartupWMClass") + "\t"), std::string::npos) << timers;
}

}  // namespace
}  // namespace puka::test
