// Random seeded sessions through the real binary, bounded for every test run (make monkey
// runs the long form), and the report of a failure: its seed and the shortest prefix.
#include <gtest/gtest.h>

#include "support/Monkey.h"

namespace puka::test {
namespace {

constexpr double kMinutes = 3;  // of game time per seed: a few seconds of wall time

class MonkeySession : public testing::TestWithParam<int> {};

TEST_P(MonkeySession, KeepsEveryInvariant) {
    auto seed = static_cast<std::uint64_t>(GetParam());
    auto result = runMonkey(seed, monkeySteps(seed, kMinutes));
    EXPECT_TRUE(result.passed) << result.report();
    EXPECT_GE(result.frames, static_cast<long>(kMinutes * 3600));
    EXPECT_GT(result.stepsIn["Menu"], 0) << result.report();
}

// Seed 1 plays normal runs from the menu, seed 2 starts with a new player at the intro, seed 108
// checks in the frame the menu is switched in, before its start has loaded the profile.
INSTANTIATE_TEST_SUITE_P(Seeds, MonkeySession, testing::Values(1, 2, 108));

TEST(Monkey, SameSeedSameSteps) {
    EXPECT_EQ(monkeySteps(11, 1), monkeySteps(11, 1));
    EXPECT_NE(monkeySteps(11, 1), monkeySteps(12, 1));
}

TEST(Monkey, AFailureNamesItsSeedAndTheShortestPrefix) {
    struct Case {
        const char* name;
        MonkeyStep bad;      // put in at step 6
        const char* failure;
    };
    const Case cases[] = {
        {"a broken invariant", "set static MenuController.diamond -3\nframes 2\ncheck\nprint scene\n", "balance diamond is -3"},
        {"a line the game refuses", "frames 2\nfrobnicate\ncheck\nprint scene\n", "unknown command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto steps = monkeySteps(7, 0.5);
        ASSERT_GT(steps.size(), 10u);
        steps.insert(steps.begin() + 6, c.bad);
        auto result = runMonkey(7, steps);
        ASSERT_FALSE(result.passed);
        EXPECT_NE(result.failure.find(c.failure), std::string::npos) << result.failure;
        ASSERT_EQ(result.prefix.size(), 7u) << "the steps after the failure are not needed";
        EXPECT_EQ(result.prefix.back(), c.bad);
        std::string report = result.report();
        EXPECT_NE(report.find("seed 7"), std::string::npos) << report;
        EXPECT_NE(report.find(c.bad), std::string::npos) << report;
    }
}

}  // namespace
}  // namespace puka::test
