// Layout as the game binary draws it, read back from its screenshots: texts keep to their
// alignment, dialog buttons stay clear of their frames, pictures leave titles readable.
#include <gtest/gtest.h>

#include <string>

#include "support/GameProcess.h"
#include "support/Screenshot.h"

namespace puka::test {
namespace {

/// Runs the script (after opening the menu, unless told otherwise) and reads back the screenshot
/// it ends with.
class Shot {
public:
    explicit Shot(const std::string& steps, bool openMenu = true) : png_(dir_.file("shot.png")) {
        result_ = runScript(dir_.path(), (openMenu ? std::string(kOpenMenu) : std::string()) + steps + "screenshot " + png_ + "\n");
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
        // The achievements' left column, how to get each, with the third one claimed and unlocked.
        {"achievement details",
         "set static MenuController.questValue[2] 1\npress PquestShow\nframes 20\npress questClaim 3\n"
         "press PquestHide\nframes 20\npress showAchievement\nframes 20\n",
         {{222, 226, 300, 22}, {222, 316, 300, 22}, {222, 406, 300, 22}, {222, 496, 300, 22}, {222, 586, 300, 22}}},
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

// The cream inside a panel's frame, and the orange of the frame's inner border.
bool frameCream(Rgb c) { return c.r > 250 && c.g > 238 && c.b > 210; }
bool frameBorder(Rgb c) { return c.r > 200 && c.g > 120 && c.g < 180 && c.b < 110; }

TEST(LayoutSession, DialogButtonsStandClearOfTheirFramesBottomBorder) {
    struct Case {
        const char* name;
        const char* script;
        int x, y;  // a point inside the button, above the frame's bottom border
    };
    const Case cases[] = {
        {"exit dialog", "press PexitGameShow\nframes 20\n", 530, 455},
        {"daily reward", "load Menu\nseconds 2.2\n", 640, 612},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shot shot(c.script, c.script[0] != 'l');
        ASSERT_EQ(shot.result().exitCode, 0) << shot.result().err;
        Screenshot s(shot.png());
        ASSERT_TRUE(s.ok());
        int border = c.y;
        while (border < c.y + 120 && !frameBorder(s.at(c.x, border))) ++border;
        ASSERT_LT(border, c.y + 120) << "no frame border below the button";
        // The rows right above the border show the frame's ground, not the button's edge.
        int gap = 0;
        for (int y = border - 12; y < border; ++y) gap += frameCream(s.at(c.x, y)) ? 1 : 0;
        EXPECT_GE(gap, 4) << "the button sits on the frame's border at y " << border;
    }
}

}  // namespace
}  // namespace puka::test
