// Air-support missiles burst at the ground line: read back from the game binary's screenshots,
// no missile is drawn over the dirt below the grass once they have come down.
#include <gtest/gtest.h>

#include <string>

#include "support/GameProcess.h"
#include "support/Screenshot.h"

namespace puka::test {
namespace {

constexpr Area kDirt{0, 470, 1280, 95};  // below the grass, above the skill bar, in a normal run's first chunk

/// Pixels of a missile's white body in the area: the dirt has no white of its own.
int whiteIn(const Screenshot& shot, Area a) {
    int n = 0;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) {
            Rgb p = shot.at(x, y);
            n += p.r > 235 && p.g > 235 && p.b > 235;
        }
    return n;
}

TEST(AirSupportSession, MissilesBurstAtTheGroundInsteadOfFlyingThroughTheDirt) {
    TempDir dir("puka-support");
    std::string before = dir.file("before.png"), after = dir.file("after.png");
    // Six missiles fall from the top of the screen and reach the grass about a second later.
    auto r = runScript(dir.file("data"), "set static MenuController.TutorialActive 1\nload Gameplay\n"
                                         "set static MenuController.heart 99\nset static MenuController.supportIvalue 2\n"
                                         "seconds 2.2\npress startGame\nseconds 1\nscreenshot " + before +
                                         "\npress btnSupport\nseconds 1\nscreenshot " + after + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    Screenshot quiet(before), fired(after);
    ASSERT_TRUE(quiet.ok() && fired.ok());
    ASSERT_EQ(whiteIn(quiet, kDirt), 0) << "the dirt itself has white in it: the check reads nothing";
    EXPECT_EQ(whiteIn(fired, kDirt), 0) << "missiles drawn over the dirt";
}

}  // namespace
}  // namespace puka::test
