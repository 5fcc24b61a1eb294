// End to end through the game binary: balances at the 32-bit limit and spends that must never
// be lost. Every gain stops at the largest value, a deal whose goods would not arrive whole is
// refused and changes nothing, and a spin or box is settled in the frame it is paid for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace puka {
namespace {

using Session = test::RunResult;
constexpr const char* kMax = "2147483647";

using test::kOpenMenu;

class BalanceLimitTest : public ::testing::Test {
protected:
    Session run(const std::string& script, const std::string& data = "data", const std::string& seed = "3") {
        test::ScriptRun how;
        how.seed = seed;
        how.mergeErrors = true;
        return test::runScript(dir_.file(data), script, how);
    }
    static void expectLine(const Session& s, const std::string& line) {
        EXPECT_NE(s.out.find(line + "\n"), std::string::npos) << "missing \"" << line << "\" in:\n" << s.out;
    }

private:
    test::TempDir dir_{"puka-balance"};
};

TEST_F(BalanceLimitTest, DailyTimedAndVideoGainsStopAtTheLimit) {
    // The gift panel is on top of the calendar, so it is claimed first.
    Session s = run(R"(prefs-set Mcoin int 2147483600
prefs-set Mticket int 2147483647
prefs-set MY_REWARD_KEY int 2147483600
prefs-set TimedRewardsTime text 2026-03-01T07:00:00.0000000+00:00
load Menu
seconds 5
tap TimedRewardsInterface.buttonClaim
frames 2
tap TimedRewardUI.button
frames 2
print text TimedRewardsInterface.textReward
print pref Mcoin
tap TimedRewardsInterface.buttonCloseReward
press hide
frames 2
set static MenuController.coin 2147483600
tap DailyRewardsInterface.buttonClaim
frames 2
print pref Mcoin
print pref MY_REWARD_KEY
tap DailyRewardsInterface.buttonCloseReward
try tap DailyRewardsInterface.buttonCloseWindow
try press hide
frames 2
press PluckyspinShow
press PadsShow
press watchAdsSpin
seconds 8
print pref Mticket
)");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    auto v = s.values();
    EXPECT_EQ(v["text TimedRewardsInterface.textReward"], "You got 200 coins") << "the gift claimed must be coins";
    EXPECT_EQ(s.out.find("pref Mcoin = -"), std::string::npos) << s.out;
    EXPECT_EQ(v["pref Mcoin"], kMax);
    EXPECT_EQ(v["pref MY_REWARD_KEY"], kMax);
    EXPECT_EQ(v["pref Mticket"], kMax);
}

TEST_F(BalanceLimitTest, PickupsAndRunRewardsStopAtTheLimit) {
    std::vector<std::string> held = {"coin", "diamond", "energy", "magnetIvalue", "gunIvalue", "supportIvalue",
                                     "lucky", "ticketSpin"};
    std::string script = "load Gameplay\nset static MenuController.heart 1\nset static MenuController.TutorialActive 1\n";
    for (auto& f : held) script += "set static MenuController." + f + " " + kMax + "\n";
    for (int k = 0; k < 10; ++k) script += "set static MenuController.skinProValue[" + std::to_string(k) + "] " + kMax + "\n";
    // A run to its game over (coins picked up on the way), the plain claim, and the tutorial's
    // reward as the home button gives it when the tutorial run ends.
    script += R"(seconds 2.2
press startGame
seconds 60
print active GameManager.panelOver
print pref Mcoin
set static MenuController.heart 2147483647
press claimReward
seconds 1
print static GameManager.getRewards
set static GameManager.tutorialStep 6
press HomeOver
frames 1
)";
    const char* keys[] = {"Mcoin", "Mdiamond", "Menergy", "Mheart", "Mmagnet", "Mgun", "Msupport", "Mlucky", "Mticket"};
    for (const char* k : keys) script += std::string("print pref ") + k + "\n";
    for (int k = 1; k <= 10; ++k) script += "print pref skinpv" + std::to_string(k) + "\n";
    Session s = run(script, "data", "7");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    auto v = s.values();
    EXPECT_EQ(v["active GameManager.panelOver"], "true");
    EXPECT_EQ(s.out.find(" = -"), std::string::npos) << "a balance wrapped:\n" << s.out;
    // Coins came from pickups and the tutorial; hearts, energy and diamonds from the tutorial;
    // the drawn run reward (code 4 with this seed) from air supports and skins.
    ASSERT_EQ(v["static GameManager.getRewards"], "4");
    for (const char* k : {"Mcoin", "Mdiamond", "Menergy", "Mheart", "Msupport", "skinpv5", "skinpv6", "skinpv7"}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(v[std::string("pref ") + k], kMax);
    }
}

// A deal whose goods would stop at the limit is refused: nothing is taken, the message says why.
struct Refusal {
    const char* name;
    const char* setup;    // prefs-set lines
    const char* lang;     // "en" or "id"
    const char* actions;  // after the menu is open
    const char* messageField;
    const char* message;
    std::vector<std::string> unchanged;  // "pref KEY = VALUE" lines that must still hold
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

constexpr const char* kSpinPrizesFull =
    "prefs-set Mticket int 1\nprefs-set Mcoin int 2147483640\nprefs-set Mdiamond int 2147483640\n"
    "prefs-set Menergy int 2147483646\nprefs-set Mheart int 2147483647\n";
constexpr const char* kBoxPrizesFull =
    "prefs-set Mlucky int 1\nprefs-set Mcoin int 2147483646\nprefs-set Mdiamond int 2147483646\n"
    "prefs-set Menergy int 2147483646\nprefs-set Mheart int 2147483646\nprefs-set Mmagnet int 2147483646\n"
    "prefs-set Msupport int 2147483646\nprefs-set Mgun int 2147483646\nprefs-set Mticket int 2147483646\n"
    "prefs-set Vshield1 int 2147483646\nprefs-set Vshield2 int 2147483646\nprefs-set Vshield3 int 2147483646\n"
    "prefs-set Vshield4 int 2147483646\nprefs-set Vshield5 int 2147483646\nprefs-set Vshield6 int 2147483646\n"
    "prefs-set Vshield7 int 2147483646\nprefs-set Vshield8 int 2147483646\nprefs-set Vshield9 int 2147483646\n"
    "prefs-set Vshield10 int 2147483646\n";

class BalanceRefusal : public BalanceLimitTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(BalanceRefusal, ChangesNothingAndSaysWhy) {
    const Refusal& c = GetParam();
    std::string script = std::string(c.setup) + "prefs-set language text " + c.lang + "\n" + kOpenMenu + c.actions +
                         "print text " + c.messageField + "\n";
    for (auto& line : c.unchanged) script += "print " + line.substr(0, line.find(" = ")) + "\n";
    Session s = run(script);
    ASSERT_EQ(s.exitCode, 0) << s.out;
    expectLine(s, std::string("text ") + c.messageField + " = " + c.message);
    for (auto& line : c.unchanged) expectLine(s, line);
}

INSTANTIATE_TEST_SUITE_P(
    AtTheLimit, BalanceRefusal,
    ::testing::Values(
        Refusal{"CoinsForDiamonds", "prefs-set Mcoin int 2147483600\nprefs-set Mdiamond int 100\n", "en",
                "press PshopShow\npress buyCoins 2\nprint active MenuController.PrewardShop\n", "MenuController.Tmessage",
                "Your balance is full: nothing was spent",
                {"pref Mcoin = 2147483600", "pref Mdiamond = 100", "pref cekquest2 = <absent>",
                 "active MenuController.PrewardShop = false"}},
        Refusal{"TicketsForCoinsInIndonesian", "prefs-set Mcoin int 100\nprefs-set Mticket int 2147483647\n", "id",
                "press PshopShow\npress buyTicket 1\n", "MenuController.Tmessage",
                "Saldomu sudah penuh: tidak ada yang terpakai", {"pref Mcoin = 100", "pref Mticket = 2147483647"}},
        Refusal{"ASale", "prefs-set Mcoin int 2147483500\nprefs-set Vshield1 int 1\n", "en",
                "press PinventoryShow\npress checkItems 1\npress sellItems\nprint text MenuController.TitleItems\n",
                "MenuController.InfoItems", "Your coins are full: nothing was sold",
                {"pref Mcoin = 2147483500", "pref Vshield1 = 1", "text MenuController.TitleItems = Oops!"}},
        // Every prize of the wheel and of the box would stop at the limit, whichever is drawn.
        Refusal{"ASpin", kSpinPrizesFull, "en", "press PluckyspinShow\npress startSpin\nseconds 6\n",
                "MenuController.Tmessage", "Your balance is full: nothing was spent",
                {"pref Mticket = 1", "pref Mdiamond = 2147483640", "pref Mcoin = 2147483640", "pref cekquest3 = <absent>"}},
        Refusal{"ABox", kBoxPrizesFull, "id", "press PluckyboxShow\npress gachaLucky\nseconds 5\n",
                "MenuController.Tmessage", "Saldomu sudah penuh: tidak ada yang terpakai",
                {"pref Mlucky = 1", "pref Vshield10 = 2147483646", "pref Mcoin = 2147483646", "pref cekquest4 = <absent>"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BalanceLimitTest, ADealThatFitsStillGoesThroughAtTheLimit) {
    // One coin short of the limit after the credit: the credit arrives whole.
    Session s = run(std::string("prefs-set Mcoin int 2147482147\nprefs-set Mdiamond int 50\n") + kOpenMenu +
                    "press PshopShow\npress buyCoins 2\nprint pref Mcoin\nprint pref Mdiamond\n"
                    "print active MenuController.Pmessage\n");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    expectLine(s, "pref Mcoin = 2147483647");
    expectLine(s, "pref Mdiamond = 0");
    expectLine(s, "active MenuController.Pmessage = false");
}

// Closing the game right after a spin or box is paid for keeps its prize: the spend and the
// prize are stored in the same frame.
TEST_F(BalanceLimitTest, QuittingRightAfterPayingKeepsThePrize) {
    struct Case {
        const char* name;
        const char* pay;
        const char* spentKey;
    } cases[] = {{"spin", "prefs-set Mticket int 1\n" "press PluckyspinShow\npress startSpin\n", "Mticket"},
                 {"box", "prefs-set Mlucky int 1\n" "press PluckyboxShow\npress gachaLucky\n", "Mlucky"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pay = c.pay;
        std::string setup = pay.substr(0, pay.find('\n') + 1);
        std::string presses = pay.substr(pay.find('\n') + 1);
        Session paid = run(setup + kOpenMenu + presses + "quit\n", c.name);
        ASSERT_EQ(paid.exitCode, 0) << paid.out;
        Session after = run(std::string("print pref ") + c.spentKey +
                                "\nprint pref Mcoin\nprint pref Mdiamond\nprint pref Menergy\nprint pref Mheart\n"
                                "print pref Mmagnet\nprint pref Mgun\nprint pref Msupport\nprint pref Mticket\n"
                                "print pref Vshield1\nprint pref Vshield3\nprint pref Vshield10\n",
                            c.name);
        ASSERT_EQ(after.exitCode, 0) << after.out;
        auto v = after.values();
        EXPECT_EQ(v[std::string("pref ") + c.spentKey], "0");
        int credited = 0;
        for (auto& [expr, value] : v)
            if (expr != std::string("pref ") + c.spentKey && value != "<absent>") ++credited;
        EXPECT_GT(credited, 0) << "the paid prize was lost:\n" << after.out;
    }
}

TEST_F(BalanceLimitTest, ASpinPressedBetweenAStopAndItsRewardDoesNotUnlockTheWheel) {
    // With this seed the first spin stops about 4.7 s after the press and shows its reward a
    // second later; the second press lands in that second.
    Session s = run(std::string("prefs-set Mticket int 2\n") + kOpenMenu + R"(press PluckyspinShow
press startSpin
frames 300
try press startSpin
frames 50
print active MenuController.PrewardSpin
print interactable MenuController.backSpin
print text MenuController.coroutineAllowed
print pref Mticket
try press PrewardSpinHide
seconds 8
print active MenuController.PrewardSpin
)");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    auto v = s.values();
    // The reward panel of the first spin is up; the back button is free exactly when no wheel
    // turns, and no second reward panel pops up afterwards.
    EXPECT_EQ(v["interactable MenuController.backSpin"], v["text MenuController.coroutineAllowed"]) << s.out;
    expectLine(s, "active MenuController.PrewardSpin = true");
    expectLine(s, "pref Mticket = 1");
    EXPECT_EQ(v["active MenuController.PrewardSpin"], "false") << s.out;
}

TEST_F(BalanceLimitTest, TheHeartQuestCounterStopsAtItsTarget) {
    Session s = run(std::string("prefs-set temphearts int 30\n") + kOpenMenu + "seconds 10\nprint pref cekquest6\n");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    expectLine(s, "pref cekquest6 = 30");
}

}  // namespace
}  // namespace puka
