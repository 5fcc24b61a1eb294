// A new player's whole first session through the real binary: intro and consent, the
// tutorial run, three normal runs, purchases, a lucky box, a spin, quest claims and back,
// then the stored profile is checked.
#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace puka::test {
namespace {

// Hearts and energy come back over wall-clock time while the menu is open. Back from the
// second run the rate prompt is up in the menu; "maybe later" closes it.
constexpr const char* kRefillInMenu = R"(clock +3h
seconds 2
try press rateMaybe
)";

// One normal run where the player never jumps: the obstacles end it within a minute.
constexpr const char* kNormalRun = R"(press playEndless
seconds 8
press startGame
seconds 70
print active GameManager.panelOver
press claimReward
seconds 1
press HomeOver
seconds 6
try press rateMaybe
frames 10
)";

TEST(Playthrough, NewPlayerFromIntroThroughTutorialRunsShopBoxSpinAndQuests) {
    std::string script = R"(seconds 3.5
press privacyYes
frames 10
press startGame
seconds 6
print scene
try tap DailyRewardsInterface.buttonCloseWindow
frames 10
press playEndless
seconds 8
print scene
print static MenuController.TutorialActive
press startGame
seconds 12
press Jump
seconds 12
press btnShield
seconds 12
press btnGuns
seconds 12
press btnSupport
seconds 12
press btnMagnet
seconds 20
print static GameManager.tutorialStep
press HomeOver
seconds 6
print pref Mtutorial
)";
    for (int run = 0; run < 3; ++run) script += std::string(kRefillInMenu) + kNormalRun;
    script += std::string(kRefillInMenu) + R"(print pref Mcoin
press PshopShow
press storeBuyCoins 1
print text MenuController.Tmessage
press PmessageHide
print pref Mcoin
set static MenuController.coin 1000
press buyTicket 1
press PrewardShopHide
press buylucky 2
press PrewardShopHide
press PshopHide
print pref Mcoin
print pref Mticket
press PluckyboxShow
press gachaLucky
seconds 5
try press PnotLuckyHide
press PluckyboxHide
press PluckyspinShow
press startSpin
seconds 12
try press PrewardSpinHide
press PluckyspinHide
press PquestShow
press questClaim 7
frames 2
press questClaim 8
frames 2
press questClaim 9
frames 2
press questClaim 10
frames 10
press PquestHide
frames 5
print pref Mtutorial
print pref clickend
print pref cekquest3
print pref cekquest4
print pref cekquest5
print pref quest3
print pref quest7
print pref quest10
print achievements
print pref Mtimes
print pref Sprivacy
print scene
)";
    TempDir dir;
    auto r = runScript(dir.path(), script, {}, 300);
    ASSERT_EQ(r.exitCode, 0) << r.err << "\n" << r.out;
    auto v = r.values();
    EXPECT_EQ(v["scene"], "Menu");
    EXPECT_EQ(v["pref Mtutorial"], "1") << "the tutorial was completed";
    EXPECT_EQ(v["pref clickend"], "4") << "the tutorial and three runs were started from the menu";
    EXPECT_EQ(v["pref cekquest5"], "4");
    EXPECT_EQ(v["pref cekquest3"], "1") << "one spin";
    EXPECT_EQ(v["pref cekquest4"], "1") << "one box";
    EXPECT_EQ(v["pref quest3"], "<absent>") << "quest 3 needs ten spins";
    EXPECT_EQ(v["pref quest7"], "2") << "the tutorial's shield completed quest 7, and its claim is stored";
    EXPECT_EQ(v["pref quest10"], "2");
    EXPECT_EQ(v["achievements"], "achievement_use_shield achievement_use_magnet achievement_use_gunner achievement_use_air_support")
        << "each claim unlocked its achievement";
    EXPECT_EQ(v["pref Sprivacy"], "1");
    EXPECT_EQ(v["text MenuController.Tmessage"], "The store is not available") << "this build sells nothing";
    EXPECT_GT(std::stof(v["pref Mtimes"]), 1.0f) << "a best time was stored";
    EXPECT_EQ(v["active GameManager.panelOver"], "true");
    EXPECT_EQ(v["pref Mticket"], "1") << "bought one ticket, then spent it on the spin";
}

}  // namespace
}  // namespace puka::test
