// End to end through the game binary: the timed features when the device clock is set back
// during a session (a corrected clock, a move west) and when a count sits above its maximum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace puka {
namespace {

struct ClockCase {
    const char* name;
    std::string script;  // from a new profile at 2026-03-01 09:00
    std::vector<std::string> expected;  // output lines, in this order
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class ClockEdge : public ::testing::TestWithParam<ClockCase> {
protected:
    test::TempDir dir_{"puka-clock"};
};

TEST_P(ClockEdge, KeepsTimeAsAPlayerExpects) {
    const ClockCase& c = GetParam();
    test::ScriptRun how;
    how.mergeErrors = true;
    auto s = test::runScript(dir_.file("data"), c.script, how);
    ASSERT_EQ(s.exitCode, 0) << s.out;
    std::size_t at = 0;
    for (const auto& line : c.expected) {
        std::size_t found = s.out.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing \"" << line << "\" (in order) in:\n" << s.out;
        at = found + line.size();
    }
}

// The gift's panel opens on its own with a gift waiting; claiming it starts an hour's wait.
constexpr const char* kClaimGift = R"(prefs-set TimedRewardsTime text 2026-03-01T07:00:00.0000000+00:00
load Menu
seconds 5
tap TimedRewardsInterface.buttonClaim
frames 2
tap TimedRewardUI.button
frames 2
tap TimedRewardsInterface.buttonCloseReward
frames 2
)";

INSTANTIATE_TEST_SUITE_P(
    SetBack, ClockEdge,
    ::testing::Values(
        // Six hearts (one above the maximum) for three hours, then all lost in a run: no
        // period of those three hours may be refunded at once.
        ClockCase{"HeartsAboveTheMaximumRefundNothingLater", R"(prefs-set Mheart int 6
load Menu
seconds 3
clock +3h
frames 2
set static MenuController.heart 0
prefs-set Mheart int 0
frames 2
print static MenuController.heart
print text HeartTimer.textTimer
)",
                  {"static MenuController.heart = 0", "text HeartTimer.textTimer = 29:59"}},
        ClockCase{"TheGiftsWaitDoesNotStretch", (std::string(kClaimGift) + R"(print text TimedRewardsInterface.textInfo
clock -48h
frames 2
print text TimedRewardsInterface.textInfo
)"),
                  {"text TimedRewardsInterface.textInfo = 00:59:59", "text TimedRewardsInterface.textInfo = 00:59:59"}},
        // A day back: the next unit is still at most one period away, and it comes.
        ClockCase{"RegenerationGoesOnAfterTheClockGoesBack", R"(prefs-set Menergy int 3
load Menu
seconds 3
clock -24h
frames 2
print text EnergyTimer.textTimer
clock +31m
frames 2
print static MenuController.energy
)",
                  {"text EnergyTimer.textTimer = 29:59", "static MenuController.energy = 4"}},
        ClockCase{"TheDailyCountdownShowsItsDays", R"(load Menu
seconds 5
tap DailyRewardsInterface.buttonClaim
frames 2
tap DailyRewardsInterface.buttonCloseReward
clock -5h
press show
frames 2
print text DailyRewardsInterface.textTimeDue
)",
                  {"text DailyRewardsInterface.textTimeDue = Come back in 1 day 04:59:59 for your next reward"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace puka
