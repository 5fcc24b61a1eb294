// The mix through the real binary: the music and ambience step back under a reward (and a hit)
// and come back up, and the run's sounds are heard where they happen, left or right.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace puka::test {
namespace {


/// The level of the music channel in a "print audio" value ("music:0.28 ui:0.7").
double musicIn(const std::string& levels) {
    auto at = levels.find("music:");
    return at == std::string::npos ? -1 : std::stod(levels.substr(at + 6));
}

TEST(MixSession, TheMusicStepsBackUnderARewardAndTheRunsSoundsArePlacedInTheLane) {
    TempDir dir("puka-mix");
    auto r = runScript(dir.file("data"), std::string("prefs-set Mcoin int 500\n") + kOpenMenu + R"(seconds 1
print audio
press PshopShow
press buyheart 1
frames 1
print audio
seconds 1.5
print audio
set static MenuController.TutorialActive 1
load Gameplay
seconds 2.2
press startGame
seconds 0.5
key space
frames 1
print audio
)");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    auto levels = printed(r.out, "audio");
    ASSERT_EQ(levels.size(), 4u) << r.out;
    double before = musicIn(levels[0]), under = musicIn(levels[1]), after = musicIn(levels[2]);
    ASSERT_GT(before, 0) << r.out;
    EXPECT_LT(under, before / 2) << "the reward's moment is heard over a ducked bed";
    EXPECT_EQ(after, before) << "and the music comes back up";
    // The cat runs in the left third of the screen: its jump is heard a little left of the middle.
    EXPECT_NE(levels[3].find("effects:0.55@-0.1"), std::string::npos) << levels[3];
}

}  // namespace
}  // namespace puka::test
