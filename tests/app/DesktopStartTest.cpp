// A start from the desktop: the game never runs unseen, and a start-up error reaches a player
// who has no terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameProcess.h"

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

}  // namespace
}  // namespace puka::test
