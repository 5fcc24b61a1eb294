// End to end through the game binary: scripted sessions that move the device clock over the
// real Menu scene, as a player coming back later would.
#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace puka {
namespace {

using test::RunResult;
using Session = RunResult;

class ScriptSessionTest : public ::testing::Test {
protected:
    Session run(const std::string& script) {
        test::ScriptRun how;
        how.mergeErrors = true;
        return test::runScript(dir_.file("data"), script, how);
    }
    static void expectLine(const Session& s, const std::string& line) {
        EXPECT_NE(s.out.find(line + "\n"), std::string::npos) << "missing \"" << line << "\" in:\n" << s.out;
    }

private:
    test::TempDir dir_{"puka-timed"};
};

// The menu's scene load runs in the background, so the sessions give it generous frames.
constexpr const char* kOpenMenu = "load Menu\nseconds 5\n";

TEST_F(ScriptSessionTest, EnergyComesBackAfterThirtyMinutesAndFullyAfterFiveHours) {
    Session s = run(std::string(kOpenMenu) + R"(set static MenuController.energy 4
frames 2
print text EnergyTimer.textTimer
clock +30m
frames 2
print static MenuController.energy
print text EnergyTimer.textTimer
set static MenuController.energy 0
prefs-set Menergy int 0
frames 2
suspend +5h
frames 10
print static MenuController.energy
print pref Menergy
)");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    expectLine(s, "text EnergyTimer.textTimer = 29:59");
    expectLine(s, "static MenuController.energy = 5");
    expectLine(s, "text EnergyTimer.textTimer = FULL");
    expectLine(s, "pref Menergy = 5");
}

TEST_F(ScriptSessionTest, DailyRewardsOnConsecutiveAndSkippedDays) {
    Session s = run(std::string(kOpenMenu) + R"(tap DailyRewardsInterface.buttonClaim
tap DailyRewardsInterface.buttonCloseReward
clock +24h
press show
frames 2
tap DailyRewardsInterface.buttonClaim
tap DailyRewardsInterface.buttonCloseReward
print pref LastReward
clock +72h
press show
frames 2
tap DailyRewardsInterface.buttonClaim
print pref LastReward
print pref MY_REWARD_KEY
print notifications
)");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    expectLine(s, "pref LastReward = 2");
    expectLine(s, "pref LastReward = 1");  // three days away: the streak starts again
    expectLine(s, "pref MY_REWARD_KEY = 202");
    EXPECT_NE(s.out.find("Daily Reward: Daily reward ready to claim!"), std::string::npos) << s.out;
}

}  // namespace
}  // namespace puka
