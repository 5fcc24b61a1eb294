// End to end through the game binary: the lucky box ends with a summary of what its prizes gave.
// The summary only reports; the box and its prize are settled at the press, so Back, Esc, a
// second Open or a quit during the reveal neither lose nor double anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "support/GameProcess.h"

namespace puka {
namespace {

constexpr std::uintmax_t kMinShotBytes = 20000;

// Every balance a lucky-box prize can raise, printed in one go.
constexpr const char* kPrintBalances = R"(print pref Mlucky
print pref Mcoin
print pref Mdiamond
print pref Menergy
print pref Mheart
print pref Mmagnet
print pref Mgun
print pref Msupport
print pref Mticket
print pref Vshield1
print pref Vshield5
print pref cekquest4
)";

class LuckySummary : public ::testing::Test {
protected:
    test::RunResult run(const std::string& script, const std::string& data = "data", const std::string& seed = "2") {
        test::ScriptRun how;
        how.seed = seed;
        how.mergeErrors = true;
        return test::runScript(dir_.file(data), script, how);
    }
    static std::string openPanel(const std::string& staged = "prefs-set Mlucky int 3\n") {
        return staged + test::kOpenMenu + "press PluckyboxShow\nframes 20\n";
    }
    static void expectLine(const test::RunResult& r, const std::string& line) {
        EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << "missing \"" << line << "\" in:\n" << r.out;
    }
    /// The summary's list as drawn: entries apart by ", ", the spaces inside one do not wrap.
    static std::string summary(std::initializer_list<std::string> entries) {
        std::string out;
        for (std::string e : entries) {
            for (auto at = e.find(' '); at != std::string::npos; at = e.find(' ', at)) e.replace(at, 1, "\u00a0");
            out += (out.empty() ? "" : ", ") + e;
        }
        return out;
    }
    [[nodiscard]] std::string file(const std::string& name) const { return dir_.file(name); }

private:
    test::TempDir dir_{"puka-lucky"};
};

TEST_F(LuckySummary, TwoBoxesOpenedWithinTheFirstSecondAreSummedOnceTheyAreBothShown) {
    // Seed 2 draws prize 9, then prize 3.
    std::string shot = file("summary.png");
    auto r = run(openPanel() + R"(press gachaLucky
frames 30
press gachaLucky
seconds 1.2
print active MenuController.luckyWon
# Esc while the prizes are shown: the buttons are locked, the panel stays.
key escape
frames 2
print active MenuController.PluckyBox
seconds 3.5
print active MenuController.luckyWon
print text MenuController.TluckyWon
print log
screenshot )" + shot + "\n" + kPrintBalances);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Nothing is summed up while the grid still shows prizes.
    expectLine(r, "active MenuController.luckyWon = false");
    expectLine(r, "active MenuController.PluckyBox = true");
    expectLine(r, "active MenuController.luckyWon = true");
    expectLine(r, "text MenuController.TluckyWon = " + summary({"50 coins", "3 hearts", "3 shields (Lv 1)", "3 magnets",
                                                                 "3 guns", "6 air supports", "3 spin tickets"}));
    // What the summary says is what was credited, once: two boxes spent, both prizes in (a new
    // player starts with 5 hearts and one item of each kind).
    for (const char* line : {"pref Mlucky = 1", "pref Mcoin = 50", "pref Mheart = 8", "pref Mmagnet = 4", "pref Mgun = 4",
                             "pref Msupport = 7", "pref Mticket = 3", "pref Vshield1 = 4", "pref cekquest4 = 2"})
        expectLine(r, line);
    EXPECT_GT(std::filesystem::file_size(shot), kMinShotBytes);
}

TEST_F(LuckySummary, TheNextBoxStartsANewSummary) {
    // Seed 2 draws prize 9, then prize 3.
    auto r = run(openPanel() + R"(press gachaLucky
seconds 4.5
print text MenuController.TluckyWon
press gachaLucky
frames 1
print active MenuController.luckyWon
seconds 4.5
print text MenuController.TluckyWon
)");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    expectLine(r, "text MenuController.TluckyWon = " + summary({"3 magnets", "3 guns", "3 air supports", "3 spin tickets"}));
    expectLine(r, "active MenuController.luckyWon = false");
    // Only the second box's prize: its 3 air supports are not added to the first box's.
    expectLine(r, "text MenuController.TluckyWon = " + summary({"50 coins", "3 hearts", "3 shields (Lv 1)", "3 air supports"}));
}

TEST_F(LuckySummary, BackDuringTheOpeningKeepsThePrizeAndTheSummaryWaitsForTheReturnInIndonesian) {
    auto r = run(openPanel("prefs-set Mlucky int 3\nprefs-set language text id\n") + R"(press gachaLucky
seconds 0.3
key escape
frames 2
print active MenuController.PluckyBox
seconds 5
)" + std::string(kPrintBalances) + R"(press PluckyboxShow
frames 20
print active MenuController.luckyWon
print text MenuController.TluckyWon
screenshot )" + file("summary-id.png") + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    expectLine(r, "active MenuController.PluckyBox = false");
    expectLine(r, "pref Mlucky = 2");
    expectLine(r, "pref cekquest4 = 1");
    expectLine(r, "active MenuController.luckyWon = true");
    // Seed 2 draws prize 9 first.
    expectLine(r, "text MenuController.TluckyWon = " + summary({"3 magnet", "3 senjata", "3 bantuan udara", "3 tiket putar"}));
    for (const char* line : {"pref Mmagnet = 4", "pref Mgun = 4", "pref Msupport = 4", "pref Mticket = 3"}) expectLine(r, line);
    EXPECT_GT(std::filesystem::file_size(file("summary-id.png")), kMinShotBytes);
}

struct QuitCase {
    const char* name;
    const char* wait;  // how long after the press the game is closed
};

class QuitMidReveal : public LuckySummary, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitMidReveal, LosesNothingAndDoublesNothing) {
    // Seed 4 draws prize 7: 10 diamonds and three shields each of levels 5, 6 and 7.
    auto first = run(openPanel() + "press gachaLucky\n" + GetParam().wait + "\nquit\n", "data", "4");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    auto next = run(std::string(test::kOpenMenu) + "seconds 5\nprint active MenuController.luckyWon\n" + kPrintBalances,
                    "data", "4");
    ASSERT_EQ(next.exitCode, 0) << next.out;
    for (const char* line : {"pref Mlucky = 2", "pref Mdiamond = 10", "pref Vshield5 = 3", "pref cekquest4 = 1"})
        expectLine(next, line);
    // A new start has nothing to sum up: the prize was seen (or not) in the session it was won.
    expectLine(next, "active MenuController.luckyWon = false");
}

INSTANTIATE_TEST_SUITE_P(Lucky, QuitMidReveal,
                         ::testing::Values(QuitCase{"DuringTheOpening", "seconds 0.5"},
                                           QuitCase{"WhileThePrizeIsShown", "seconds 2"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace puka
