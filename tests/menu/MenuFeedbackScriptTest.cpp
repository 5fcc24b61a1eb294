// End to end through the game binary: the menu says what happened. A sale pays no more than the
// shop asks, the "not enough" message names only what is missing, prizes reach the counters
// when their picture lands there, and every action answers with a visible state.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace puka {
namespace {

using test::kOpenMenu;

using test::printed;

// Each run() plays a script through the game binary in a data folder of its own, so prefs saved by
// one run cannot leak into the next, even inside one test. Tests that need a starting balance
// stage it with prefs-set lines ahead of kOpenMenu.
class MenuFeedbackScriptTest : public ::testing::Test {
protected:
    // The seed fixes the random draws. Expectations about spin and box prizes below hold for the
    // default seed 3 only, so changing it means working them out again.
    test::RunResult run(const std::string& script, const std::string& seed = "3") {
        test::ScriptRun how;
        how.seed = seed;
        how.mergeErrors = true;
        return test::runScript(dir_.file("data-" + std::to_string(runs_++)), script, how);
    }

private:
    test::TempDir dir_{"puka-feedback"};
    // Goes into the folder name and rises with every run, which is what keeps the folders apart.
    int runs_ = 0;
};

// A box or a ticket bought for 100 coins and sold back at once used to bring 300: coins from
// nothing, for ever. Items the shop does not sell for coins keep their price.
TEST_F(MenuFeedbackScriptTest, BuyingAndSellingBackNeverPrintsCoins) {
    struct Case {
        const char* buy;  // shop operation and offer
        int item;         // inventory number of the same goods
        const char* after;
    };
    // Both offers cost 100 coins: 127 - 100 leaves 27, and selling the goods back for 100 returns
    // to 127. A final balance above 127 would mean the round trip made coins.
    const Case cases[] = {{"buylucky 2", 11, "127"}, {"buyTicket 1", 12, "127"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buy);
        // The reward message and the shop are closed before the inventory is opened, since each
        // press needs its button within reach. The coin pref is printed twice, after the purchase
        // and after the sale, and printed() returns both in that order.
        auto s = run("prefs-set Mcoin int 127\n" + std::string(kOpenMenu) + "press PshopShow\npress " + c.buy +
                     "\npress PrewardShopHide\npress PshopHide\nprint pref Mcoin\npress PinventoryShow\npress checkItems " +
                     std::to_string(c.item) + "\nprint text MenuController.TsellItem\npress sellItems\nprint pref Mcoin\n"
                     "print text MenuController.InfoItems\n");
        ASSERT_EQ(s.exitCode, 0) << s.out;
        EXPECT_EQ(printed(s.out, "pref Mcoin"), (std::vector<std::string>{"27", c.after})) << s.out;
        EXPECT_EQ(s.values()["text MenuController.TsellItem"], "Sell 100");
        EXPECT_EQ(s.values()["text MenuController.InfoItems"], "Item sold for 100 coins");
    }
    // The counterpart: a magnet is not sold for coins in the shop, so no shop price caps it. One
    // magnet sold from a balance of 0 must bring the full 300.
    auto magnet = run("prefs-set Mcoin int 0\nprefs-set Mmagnet int 1\n" + std::string(kOpenMenu) +
                      "press PinventoryShow\npress checkItems 13\nprint text MenuController.TsellItem\npress sellItems\nprint pref Mcoin\n");
    ASSERT_EQ(magnet.exitCode, 0) << magnet.out;
    EXPECT_EQ(magnet.values()["pref Mcoin"], "300");
    EXPECT_EQ(magnet.values()["text MenuController.TsellItem"], "Sell 300");
}

TEST_F(MenuFeedbackScriptTest, TheNotEnoughMessageNamesOnlyWhatIsMissing) {
    struct Case {
        int energy, hearts;
        const char* text;
    };
    // A run costs one energy and one heart. With 5 energy and 0 hearts only the heart may be
    // named, and only when both are at 0 does the text join the two.
    const Case cases[] = {{5, 0, "You need 1 heart to run"},
                          {0, 5, "You need 1 energy to run"},
                          {0, 0, "You need 1 energy and 1 heart to run"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = run("prefs-set Menergy int " + std::to_string(c.energy) + "\nprefs-set Mheart int " +
                     std::to_string(c.hearts) + "\n" + kOpenMenu + "press playEndless\nprint active MenuController.PnotEnoughEnergy\n"
                     "print text MenuController.TnotEnoughEnergy\n");
        ASSERT_EQ(s.exitCode, 0) << s.out;
        EXPECT_EQ(s.values()["active MenuController.PnotEnoughEnergy"], "true");
        EXPECT_EQ(s.values()["text MenuController.TnotEnoughEnergy"], c.text);
    }
}

// The prize is stored at the spend (a game closed mid-spin keeps it), but the counters show it
// only once the wheel has stopped and the prize has flown to them.
TEST_F(MenuFeedbackScriptTest, ASpinsPrizeReachesTheCountersWhenItLands) {
    // Energy is not staged, so it starts at 5. It is printed before the spin, then 0.5 s, 5 s and
    // 6.2 s after it. The pref already holds 7 at 0.5 s, while the label stays at 5 until the last
    // reading.
    auto s = run("prefs-set Mticket int 1\nprefs-set Mheart int 7\n" + std::string(kOpenMenu) + R"(press PluckyspinShow
print text MenuController.Tenergy
press startSpin
seconds 0.5
print pref Menergy
print text MenuController.Tenergy
print text MenuController.TshopEnergy
seconds 4.5
print text MenuController.Tenergy
seconds 1.2
print text MenuController.Tenergy
print text MenuController.TrewardSpin
)");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    // Seed 3 lands on 2 energy (a 5 s spin): stored at once, counted after the flight.
    EXPECT_EQ(s.values()["pref Menergy"], "7");
    EXPECT_EQ(s.values()["text MenuController.TrewardSpin"], "+2");
    EXPECT_EQ(printed(s.out, "text MenuController.Tenergy"), (std::vector<std::string>{"5", "5", "5", "7"})) << s.out;
    // Read half a second into the spin, when the pref is already 7. The shop's copy of the counter
    // has to hold back too, or it would give the prize away early.
    EXPECT_EQ(s.values()["text MenuController.TshopEnergy"], "5");
}

TEST_F(MenuFeedbackScriptTest, ABoxsPrizeReachesTheCountersWhenItLands) {
    // Four parallel arrays: index i means the same balance in each. The names in this one serve
    // only as trace labels in failure messages.
    const char* balances[] = {"coins", "diamonds", "energy", "heart"};
    const char* texts[] = {"Tcoins", "Tdiamonds", "Tenergy", "Theart"};
    const char* keys[] = {"Mcoin", "Mdiamond", "Menergy", "Mheart"};
    std::string prints;
    for (int i = 0; i < 4; ++i) prints += std::string("print text MenuController.") + texts[i] + "\n";
    std::string stored;
    for (const char* k : keys) stored += std::string("print pref ") + k + "\n";
    // All four balances are staged, even those equal to the defaults, because a key that was never
    // written prints as "<absent>" and could not be compared with a label. The labels are printed
    // before the press, 0.5 s after it and 2.5 s after it; the prefs once, at 0.5 s.
    auto s = run("prefs-set Mlucky int 1\nprefs-set Mcoin int 10\nprefs-set Mdiamond int 10\nprefs-set Menergy int 5\n"
                 "prefs-set Mheart int 5\n" + std::string(kOpenMenu) + "press PluckyboxShow\n" + prints +
                 "press gachaLucky\nseconds 0.5\n" + stored + prints + "seconds 2\n" + prints);
    ASSERT_EQ(s.exitCode, 0) << s.out;
    int grew = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(balances[i]);
        auto shown = printed(s.out, std::string("text MenuController.") + texts[i]);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[1], shown[0]) << "not before it is shown";
        // The expected value is the pref as read at 0.5 s, so this also shows that nothing more
        // was credited between the opening and the landing.
        EXPECT_EQ(shown[2], s.values()[std::string("pref ") + keys[i]]) << "counted once it has landed";
        // Adds 1 for each balance whose label changed between the first and the last reading.
        grew += shown[2] != shown[0];
    }
    // Guards against an empty pass: if the drawn prize held none of these four balances, every
    // label would stay the same and the loop above would prove nothing.
    EXPECT_GT(grew, 0) << "seed 3 draws a prize with balances in it\n" << s.out;
}

// Plays one video that is closed early and one that is watched to the end, reading the offer text
// after each. The text is read a fourth time once the panel has been closed and opened again.
TEST_F(MenuFeedbackScriptTest, AVideoThatEarnedATicketSaysSo) {
    auto s = run(std::string(kOpenMenu) + R"(press PluckyspinShow
press PadsShow
print text MenuController.TadsSpin
ads skip
press watchAdsSpin
seconds 8
seconds 1
print text MenuController.TadsSpin
ads earn
press watchAdsSpin
seconds 8
seconds 1
print text MenuController.TadsSpin
print static MenuController.ticketSpin
press PadsHide
press PadsShow
print text MenuController.TadsSpin
)");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    auto offer = printed(s.out, "text MenuController.TadsSpin");
    ASSERT_EQ(offer.size(), 4u) << s.out;
    EXPECT_EQ(offer[0], "Watch a short video for one spin ticket?");
    EXPECT_EQ(offer[1], offer[0]) << "a video closed early earns nothing, and says nothing new";
    EXPECT_EQ(offer[2], "+1 ticket! Spin the wheel, or watch another video for one more?");
    EXPECT_EQ(offer[3], offer[0]) << "the offer asks afresh when opened again";
    // Two videos were started but only the second earned, so exactly one ticket may be there.
    EXPECT_EQ(s.values()["static MenuController.ticketSpin"], "1");
}

// A claimed quest no longer looks like one still to finish: its button is a badge that reads
// "Claimed", drawn at full colour and taking no touch.
TEST_F(MenuFeedbackScriptTest, AClaimedQuestShowsItsClaimedState) {
    // Quest numbers count from 1 in the pref key and in questClaim, but the label and button
    // arrays count from 0. Quest 7 is therefore questLabels[6].
    auto s = run("prefs-set cekquest7 int 1\n" + std::string(kOpenMenu) + R"(press PquestShow
frames 1
print text MenuController.questLabels[6]
print text MenuController.questLabels[7]
press questClaim 7
frames 1
print text MenuController.questLabels[6]
print interactable MenuController.questButton[6]
print text MenuController.questLabels[7]
)");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    EXPECT_EQ(printed(s.out, "text MenuController.questLabels[6]"), (std::vector<std::string>{"Claim", "Claimed"}));
    // The next quest is the control: its label must not change when its neighbour is claimed.
    EXPECT_EQ(printed(s.out, "text MenuController.questLabels[7]"), (std::vector<std::string>{"Claim", "Claim"}));
    // With the button off, the claimed quest cannot be pressed for its reward again.
    EXPECT_EQ(s.values()["interactable MenuController.questButton[6]"], "false");
}

// No item is chosen when the inventory opens, so both buttons start disabled. Choosing item 13,
// the staged magnet, must enable both.
TEST_F(MenuFeedbackScriptTest, UseAndSellWaitForAChosenItem) {
    // The sale is attempted with "try press" because the button is expected to refuse it. The
    // script has to carry on after that and still end with exit code 0.
    auto s = run("prefs-set Mmagnet int 1\n" + std::string(kOpenMenu) + R"(press PinventoryShow
print interactable MenuController.btnUseItem
print interactable MenuController.btnSellItem
try press sellItems
print pref Mcoin
press checkItems 13
print interactable MenuController.btnUseItem
print interactable MenuController.btnSellItem
)");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    EXPECT_EQ(printed(s.out, "interactable MenuController.btnUseItem"), (std::vector<std::string>{"false", "true"}));
    EXPECT_EQ(printed(s.out, "interactable MenuController.btnSellItem"), (std::vector<std::string>{"false", "true"}));
    // Coins are not staged in this run, so an absent key shows that the refused sale wrote nothing
    // at all, not even a zero.
    EXPECT_EQ(s.values()["pref Mcoin"], "<absent>");
}

// No language is staged, so mark 0 is the one shown by default. After the choice the marks must
// swap within one frame while the panel stays open; exactly one is on at each reading.
TEST_F(MenuFeedbackScriptTest, TheLanguagePanelMarksTheCurrentLanguage) {
    auto s = run(std::string(kOpenMenu) + R"(press PsettingShow
press PLanguageShow
print active MenuController.languageMarks[0]
print active MenuController.languageMarks[1]
press languageIndonesian
frames 1
print active MenuController.languageMarks[0]
print active MenuController.languageMarks[1]
)");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    EXPECT_EQ(printed(s.out, "active MenuController.languageMarks[0]"), (std::vector<std::string>{"true", "false"}));
    EXPECT_EQ(printed(s.out, "active MenuController.languageMarks[1]"), (std::vector<std::string>{"false", "true"}));
}

TEST_F(MenuFeedbackScriptTest, OpeningABoxWithNoneSaysWhereBoxesComeFromAndLeadsToTheShop) {
    // No box is staged, so the opening press finds none and brings up the notice instead of a
    // prize. It must still be up 1.5 s later, leaving time to press the button that leads to the
    // shop.
    auto s = run(std::string(kOpenMenu) + R"(press PluckyboxShow
press gachaLucky
seconds 1.5
print active MenuController.PnotLuckybox
press luckyBoxToShop
print active MenuController.PnotLuckybox
print active MenuController.PluckyBox
print active MenuController.Pshop
)");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    EXPECT_EQ(printed(s.out, "active MenuController.PnotLuckybox"), (std::vector<std::string>{"true", "false"}));
    // The way to the shop has to close the lucky-box panel as well as the notice, so the shop is
    // not left open together with the panel the player came from.
    EXPECT_EQ(s.values()["active MenuController.PluckyBox"], "false");
    EXPECT_EQ(s.values()["active MenuController.Pshop"], "true");
}

}  // namespace
}  // namespace puka
