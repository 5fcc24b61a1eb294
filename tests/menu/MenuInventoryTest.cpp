// The inventory: showing an item, using and selling it, per kind of item.
#include "menu/MenuScene.h"

namespace puka::test {
namespace {

// Drives the inventory through its select, use and sell calls and checks the outcome in the
// Profile statics, the stored prefs, the recorded cues and the message popup. Tests on the fixture
// start with the menu loaded, the inventory open and no cues pending. An item has to be selected
// with checkItems before usedItems or sellItems has anything to act on. Items are numbered from 1:
// shields are 1 to 10, then come the lucky box, the spin ticket, the magnet, the support item and
// the gun at 15. The last test opens its own scene and goes through the buttons instead.
class InventoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m.open());
        m.h.engine().callMethod(*m.menu, "PinventoryShow", 0);
        // Opening the panel plays a click. Reading the cues also empties them, so the tests count
        // from a clean list.
        m.h.cues();
    }
    MenuScene m;
};

TEST_F(InventoryTest, ShowingAnItemFillsTheInformationAndSelectsIt) {
    m.menu->inventory().checkItems(14);
    EXPECT_EQ(m.h.cues(), std::vector<std::string>{"btnClick"});
    EXPECT_EQ(m.h.text("MenuController.nameItems"), m.h.engine().localization().get("TITLE ITEM 14"));
    EXPECT_EQ(m.h.text("MenuController.descItems"), m.h.engine().localization().get("DESC ITEM 14"));
    EXPECT_NE(m.h.text("MenuController.nameItems"), "TITLE ITEM 14") << "the phrase must exist";
    EXPECT_EQ(m.menu->inventory().coolItems->text, "10%");
    EXPECT_EQ(m.menu->inventory().attItems->text, "100%");
    // Pictures are indexed from 0 and items from 1, so item 14 lights picture 13 and the other
    // fourteen must stay dark.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(m.shown(m.menu->inventory().ImageInfo[i]), i == 13) << i;
    EXPECT_EQ(m.menu->inventory().IdataItem, 14);
    m.menu->inventory().checkItems(3);
    EXPECT_EQ(m.menu->inventory().coolItems->text, "20%");
    EXPECT_EQ(m.menu->inventory().attItems->text, "-");
    m.h.cues();
    // Valid numbers run from 1 to 15. One outside that range makes no sound and leaves item 3
    // selected, so a bad argument cannot redirect a later use or sale.
    for (int bad : {0, 16, -1}) {
        m.menu->inventory().checkItems(bad);
        EXPECT_TRUE(m.h.cues().empty());
        EXPECT_EQ(m.menu->inventory().IdataItem, 3);
    }
}

TEST_F(InventoryTest, UsingAShieldEquipsItsLevelWithoutConsumingIt) {
    // The count of shield 4 sits at index 3, but shieldValue holds the level itself, so using the
    // item stores 4, not 3.
    Profile::shieldIvalue[3] = 2;
    m.menu->inventory().checkItems(4);
    m.h.cues();
    m.menu->inventory().usedItems();
    EXPECT_EQ(Profile::shieldValue, 4);
    EXPECT_EQ(m.pref("shield"), 4);
    EXPECT_EQ(Profile::shieldIvalue[3], 2);
    EXPECT_EQ(m.h.cues(), std::vector<std::string>{"btnClick"});
    EXPECT_TRUE(m.shown(m.menu->inventory().PopupNotItems));
    EXPECT_EQ(m.h.text("MenuController.InfoItems"), m.h.engine().localization().get("ITEM HAS BEEN USED"));
    // The message hides after one second; the extra 0.05 s steps just past that moment.
    m.h.seconds(1.05);
    EXPECT_FALSE(m.shown(m.menu->inventory().PopupNotItems));
}

TEST_F(InventoryTest, UsingAnItemYouDoNotOwnIsRefused) {
    struct Case {
        int item;
        int* count;
        const char* log;
    };
    const Case cases[] = {{3, &Profile::shieldIvalue[2], "not enough shield"},
                          {11, &Profile::lucky, "not enough lucky box"},
                          {12, &Profile::ticketSpin, "not enough lucky spin"},
                          {13, &Profile::magnetIvalue, "not enough lucky spin"},
                          {14, &Profile::supportIvalue, "not enough lucky spin"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        *c.count = 0;
        m.menu->inventory().checkItems(c.item);
        m.h.cues();
        m.h.log();
        m.menu->inventory().usedItems();
        EXPECT_EQ(m.h.cues(), (std::vector<std::string>{"btnClick", "errorPopAudio"}));
        EXPECT_EQ(m.h.log(), std::vector<std::string>{c.log});
        EXPECT_EQ(m.h.text("MenuController.InfoItems"), m.h.engine().localization().get("NOT ENOUGH ITEMS"));
        // A new profile has level 1 equipped. If the refusal failed to stop the first case, item 3
        // would have turned this into 3.
        EXPECT_EQ(Profile::shieldValue, 1);
        EXPECT_TRUE(m.shown(m.menu->inventory().Pinventory));
    }
}

TEST_F(InventoryTest, UsingABoxOrTicketOpensItsPanelAndKeepsTheCount) {
    for (auto [item, panel] : {std::pair{11, m.menu->luckyBox().PluckyBox}, std::pair{12, m.menu->spin().Pluckyspin}}) {
        SCOPED_TRACE(item);
        // With both counts at 1, the sum of 2 checked below shows that neither the box nor the
        // ticket was consumed.
        Profile::lucky = Profile::ticketSpin = 1;
        // The first pass leaves the inventory closed, because using the box swaps panels, so it
        // must be reopened before the ticket is tried.
        m.menu->inventory().Pinventory->setActive(true);
        m.menu->inventory().checkItems(item);
        m.menu->inventory().usedItems();
        EXPECT_TRUE(m.shown(panel));
        EXPECT_FALSE(m.shown(m.menu->inventory().Pinventory));
        EXPECT_TRUE(m.shown(m.menu->inventory().PopupNotItems)) << "the message shows over the opened panel";
        EXPECT_EQ(Profile::lucky + Profile::ticketSpin, 2);
        panel->setActive(false);
    }
}

TEST_F(InventoryTest, TheGunAndNoSelectionOnlyClick) {
    // Nothing is selected yet after SetUp, so using and selling each click and stop there, without
    // even a refusal message.
    m.menu->inventory().usedItems();
    m.menu->inventory().sellItems();
    EXPECT_EQ(m.h.cues(), (std::vector<std::string>{"btnClick", "btnClick"}));
    EXPECT_FALSE(m.shown(m.menu->inventory().PopupNotItems));
    m.menu->inventory().checkItems(15);
    m.h.cues();
    m.menu->inventory().usedItems();
    EXPECT_EQ(m.h.cues(), std::vector<std::string>{"btnClick"});
    EXPECT_FALSE(m.shown(m.menu->inventory().PopupNotItems));
    EXPECT_EQ(Profile::gunIvalue, 1);
}

TEST_F(InventoryTest, SellingPaysThreeHundredCoinsOrTheShopsCoinPriceIfLower) {
    struct Case {
        int item;
        int* count;
        const char* key;
        int price;  // the shop sells boxes and tickets for 100 coins each
    };
    const Case cases[] = {{1, &Profile::shieldIvalue[0], "Vshield1", 300}, {10, &Profile::shieldIvalue[9], "Vshield10", 300},
                          {11, &Profile::lucky, "Mlucky", 100},            {12, &Profile::ticketSpin, "Mticket", 100},
                          {13, &Profile::magnetIvalue, "Mmagnet", 300},    {14, &Profile::supportIvalue, "Msupport", 300},
                          {15, &Profile::gunIvalue, "Mgun", 300}};
    // Sales add up across the cases, so the balance is compared with a running total: 300, 600,
    // 700, 800, 1100, 1400 and finally 1700.
    int coins = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        *c.count = 1;
        m.menu->inventory().checkItems(c.item);
        m.h.cues();
        m.menu->inventory().sellItems();
        coins += c.price;
        EXPECT_EQ(*c.count, 0);
        EXPECT_EQ(m.pref(c.key), 0);
        EXPECT_EQ(m.pref("Mcoin"), coins);
        EXPECT_EQ(m.h.cues(), (std::vector<std::string>{"btnClick", "rewardPopAudio"}));
        EXPECT_EQ(m.h.text("MenuController.InfoItems"),
                  Localization::filled(m.h.engine().localization().get("ITEM HAS BEEN SOLD"), "{n}", std::to_string(c.price)));
        // Empties the log so that the refusal of the second sale is the single line left to
        // compare.
        m.h.log();
        m.menu->inventory().sellItems();  // nothing left of it
        EXPECT_EQ(m.pref("Mcoin"), coins);
        EXPECT_EQ(m.h.log(), std::vector<std::string>{"not enough shield"});
        EXPECT_EQ(m.h.text("MenuController.InfoItems"), m.h.engine().localization().get("NOT ENOUGH ITEMS"));
    }
}

TEST_F(InventoryTest, SellingTheLastShieldOfTheEquippedLevelKeepsItEquipped) {
    // Index 4 is the count of level 5, the level equipped on the next line. Selling it down to 0
    // must not fall back to another level.
    Profile::shieldIvalue[4] = 1;
    Profile::shieldValue = 5;
    m.menu->inventory().checkItems(5);
    m.menu->inventory().sellItems();
    EXPECT_EQ(Profile::shieldIvalue[4], 0);
    EXPECT_EQ(Profile::shieldValue, 5);
}

TEST_F(InventoryTest, TwoSalesWithinASecondScheduleTwoHides) {
    Profile::magnetIvalue = 2;
    m.menu->inventory().checkItems(13);
    m.menu->inventory().sellItems();
    // The first sale schedules its hide for 1.0 s and the second, made at 0.5 s, for 1.5 s. At
    // 1.05 s the earlier hide has already closed the message of the second sale, because a new
    // message does not cancel a pending hide.
    m.h.seconds(0.5);
    m.menu->inventory().sellItems();
    EXPECT_EQ(m.pref("Mmagnet"), 0);
    m.h.seconds(0.55);
    EXPECT_FALSE(m.shown(m.menu->inventory().PopupNotItems)) << "hidden 1 s after the first sale";
}

TEST(InventoryScene, EveryItemHasAButtonWithItsCount) {
    MenuScene m;
    // The count has to be stored before the scene opens, since the label checked below is filled
    // from the loaded profile.
    m.h.prefs().setInt("Vshield7", 4);
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("PinventoryShow"));
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(m.h.press("checkItems", n));
        EXPECT_EQ(m.menu->inventory().IdataItem, n);
    }
    EXPECT_EQ(m.h.text("MenuController.TshieldItems[6]"), "4");
    // The loop ended on item 15, so this press uses the gun, which changes no shield.
    ASSERT_TRUE(m.h.press("usedItems"));
    ASSERT_TRUE(m.h.press("checkItems", 7));
    m.h.seconds(1.1);  // the message popup covers the panel for a second
    ASSERT_TRUE(m.h.press("usedItems"));
    EXPECT_EQ(m.pref("shield"), 7);
}

}  // namespace
}  // namespace puka::test
