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

}  // namespace
}  // namespace puka::test
