// The window loop through the real binary, at the pass rates displays run at: every click, key
// and touch reaches the game exactly once, whether or not the pass it came in owed a frame.
#include <gtest/gtest.h>

#include <sstream>

#include "support/GameProcess.h"

namespace puka::test {
namespace {

constexpr int kPresses = 1000;

/// The settings panel open on the menu, with the sound switch in reach.
const std::string kToSettings = std::string(kOpenMenu) + "frames 30\npress PsettingShow\nframes 30\n";

/// The SOUND values printed after each press, in order.
std::vector<std::string> soundSteps(const std::string& out) {
    std::vector<std::string> steps;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("pref SOUND = ", 0) == 0) steps.push_back(line.substr(13));
    return steps;
}

class WindowInput : public ::testing::TestWithParam<int> {};

// A click on the sound switch and a Space press, a thousand times, each at another point
// between two frames (0 to 3 passes after the last one, then 0 to 2 more): the switch flips once for every
// click and every key reaches a frame, at each pass rate.
TEST_P(WindowInput, EveryClickAndKeyReachesTheGameExactlyOnce) {
    const int rate = GetParam();
    std::string script = kToSettings + "print input\npasses " + std::to_string(rate) + "\n";
    for (int i = 0; i < kPresses; ++i) script += "pass " + std::to_string(i % 4) + "\npress audioSettings\npass " + std::to_string(i % 3) +
                  "\nkey space\nframes 1\nprint pref SOUND\n";
    script += "print input\n";
    TempDir dir;
    auto r = runScript(dir.path(), script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto steps = soundSteps(r.out);
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(kPresses));
    // A click acted when the switch changed after it (the store holds nothing before the first).
    int acted = 0;
    std::string before = "<absent>";
    for (const auto& now : steps) acted += std::exchange(before, now) != now;
    EXPECT_EQ(acted, kPresses) << rate << " passes a second: " << acted << " of " << kPresses << " clicks acted";
    std::size_t first = r.out.find("input = "), last = r.out.rfind("input = ");
    ASSERT_NE(first, last);
    auto count = [&](std::size_t at) { return r.out.substr(at, r.out.find('\n', at) - at); };
    EXPECT_EQ(count(first), "input = 0 taps 0 keys");
    EXPECT_EQ(count(last), "input = " + std::to_string(kPresses) + " taps " + std::to_string(kPresses) + " keys");
}

INSTANTIATE_TEST_SUITE_P(PassRates, WindowInput, ::testing::Values(30, 59, 60, 61, 120, 144, 240),
                         [](const auto& info) { return std::to_string(info.param) + "PassesASecond"; });

// Two clicks in one pass at a rate that owes no frame in most passes: both arrive, in order
// (the first opens a panel, the second presses inside it).
TEST(WindowInputOrder, PressesOfPassesWithoutAFrameArriveInOrder) {
    TempDir dir;
    auto r = runScript(dir.path(), std::string(kOpenMenu) + R"(frames 30
passes 240
press PsettingShow
frames 1
print active MenuController.Psettings
frames 30
press audioSettings
press audioSettings
press audioSettings
frames 1
print pref SOUND
print input
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("MenuController.Psettings = true"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pref SOUND = 1\ninput = 4 taps 0 keys\n"), std::string::npos) << r.out;
}

// A touch screen reports a tap twice, as a finger and as a mouse SDL makes of it: it is one
// press. A real mouse beside the touch screen still clicks.
TEST(WindowInputTouch, OneTapIsOnePressAndTheMouseStillWorks) {
    TempDir dir;
    auto r = runScript(dir.path(), kToSettings + R"(passes 60
touch audioSettings
frames 2
print pref SOUND
press audioSettings
frames 2
print pref SOUND
touch audioSettings
frames 2
print pref SOUND
print input
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("pref SOUND = 1\npref SOUND = 0\npref SOUND = 1\ninput = 3 taps 0 keys\n"), std::string::npos)
        << r.out;
}

}  // namespace
}  // namespace puka::test
