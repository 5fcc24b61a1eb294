// Layout as the game binary draws it, read back from its screenshots: texts keep to their
// alignment, dialog buttons stay clear of their frames, pictures leave titles readable.
#include <gtest/gtest.h>

#include <string>

#include "support/GameProcess.h"
#include "support/Screenshot.h"

namespace puka::test {
namespace {

/// Runs the script (after opening the menu) and reads back the screenshot it ends with.
class Shot {
public:
    explicit Shot(const std::string& steps) : png_(dir_.file("shot.png")) {
        result_ = runScript(dir_.path(), std::string(kOpenMenu) + steps + "screenshot " + png_ + "\n");
    }
    [[nodiscard]] const RunResult& result() const { return result_; }
    [[nodiscard]] std::string png() const { return png_; }

private:
    TempDir dir_;
    std::string png_;
    RunResult result_;
};

TEST(LayoutSession, LeftAlignedTextsStartAtOneEdgeOnOneLineAndWrapped) {
    struct Case {
        const char* name;
        const char* steps;
        std::vector<Area> lines;  // areas that each hold one line of left-aligned text
    };
    const Case cases[] = {
        // The comfort page's volume names, one line each and of different lengths.
        {"comfort names", "press PsettingShow\nframes 20\npress open\nframes 20\n",
         {{214, 132, 240, 40}, {214, 194, 240, 40}, {214, 256, 240, 40}}},
        // The empty leaderboard's message, wrapped over two lines of different lengths.
        {"leaderboard message", "press showLeaderboard\nframes 20\n", {{280, 334, 700, 26}, {280, 362, 700, 26}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shot shot(c.steps);
        ASSERT_EQ(shot.result().exitCode, 0) << shot.result().err;
        Screenshot s(shot.png());
        ASSERT_TRUE(s.ok());
        std::vector<int> starts;
        for (const Area& line : c.lines) {
            Area ink = s.bounds(line, darkInk);
            ASSERT_GT(ink.w, 0) << "no text at " << line.x << "," << line.y;
            starts.push_back(ink.x);
        }
        for (int x : starts) EXPECT_NEAR(x, starts.front(), 3) << "the lines do not start at one edge";
    }
}

}  // namespace
}  // namespace puka::test
