// The shop: every priced offer at the exact price and one short of it, the offers without a
// price through the store, and the numbers outside the tables.
#include "menu/MenuScene.h"

namespace puka::test {
namespace {

// Calls the shop operations by name and number and compares the outcome with a table of offers,
// one loop body serving all rows. Each check follows the same path: set the live balance in
// Profile, call the operation, then compare cues, live balances, saved preferences, quest counters
// and the reward panel. The scene stays open across the rows, so grants and quest counts pile up
// and open panels carry over; the loops take before-values or reset panels for that reason. A last
// test goes through the scene's real buttons.
enum class Cur { Coin, Diamond };

// One row is one call and its full outcome: buyCoins with number 2 costs 50 diamonds, adds 1500
// coins and shows "+1,500". The text is kept apart from the amount so that the sign and the
// thousands separator are checked too.
struct PricedOffer {
    const char* op;
    int number;
    Cur currency;
    int price;
    const char* grantKey;
    int amount;
    const char* text;
    int picture;  // index into rewardShopAll
};

// Returns a reference because the tests assign the balance as well as read it.
int& balance(Cur c) { return c == Cur::Coin ? Profile::coin : Profile::diamond; }

// Any key not listed falls through to the tickets, so a new kind of grant needs its own line here
// or its row would check the wrong counter.
int& granted(const std::string& key) {
    if (key == "Mcoin") return Profile::coin;
    if (key == "Menergy") return Profile::energy;
    if (key == "Mheart") return Profile::heart;
    if (key == "Mlucky") return Profile::lucky;
    return Profile::ticketSpin;
}
const char* balanceKey(Cur c) { return c == Cur::Coin ? "Mcoin" : "Mdiamond"; }

// Coins start at number 2 because the first coin offer has no price and goes through
// storeBuyCoins. No row grants the currency it is paid in; the tests rely on this when they expect
// a balance of exactly 0 after buying.
const PricedOffer kPriced[] = {
    {"buyCoins", 2, Cur::Diamond, 50, "Mcoin", 1500, "+1,500", 1},
    {"buyCoins", 3, Cur::Diamond, 100, "Mcoin", 4000, "+4,000", 1},
    {"buyCoins", 4, Cur::Diamond, 250, "Mcoin", 12000, "+12,000", 1},
    {"buyCoins", 5, Cur::Diamond, 500, "Mcoin", 25000, "+25,000", 1},
    {"buyCoins", 6, Cur::Diamond, 900, "Mcoin", 60000, "+60,000", 1},
    {"buyEnergy", 1, Cur::Coin, 100, "Menergy", 1, "+1", 2},
    {"buyEnergy", 2, Cur::Diamond, 100, "Menergy", 5, "+5", 2},
    {"buyheart", 1, Cur::Coin, 100, "Mheart", 1, "+1", 3},
    {"buyheart", 2, Cur::Diamond, 100, "Mheart", 3, "+3", 3},
    {"buylucky", 1, Cur::Diamond, 30, "Mlucky", 3, "+3", 4},
    {"buylucky", 2, Cur::Coin, 100, "Mlucky", 1, "+1", 4},
    {"buylucky", 3, Cur::Diamond, 50, "Mlucky", 3, "+3", 4},  // the text states the grant
    {"buyTicket", 1, Cur::Coin, 100, "Mticket", 1, "+1", 5},
    {"buyTicket", 2, Cur::Diamond, 50, "Mticket", 3, "+3", 5},
};

class ShopTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m.open()); }
    // Goes past the buttons, so numbers that no button carries can be passed as well.
    void call(const char* op, int arg) { m.h.engine().callMethod(*m.menu, op, arg); }
    MenuScene m;
};

TEST_F(ShopTest, ABalanceEqualToThePriceBuysTheOffer) {
    for (const PricedOffer& o : kPriced) {
        SCOPED_TRACE(std::string(o.op) + " " + std::to_string(o.number));
        balance(o.currency) = o.price;
        // Earlier rows may have granted the same thing, so the check is on the difference. Energy,
        // for example, is bought by two rows in turn.
        int grantedBefore = granted(o.grantKey);
        // Slot 0 counts coins spent and slot 1 diamonds spent. They grow by the price, not by one
        // per purchase: the first row adds 50 to slot 1.
        int questBefore = Profile::cekQuest[o.currency == Cur::Coin ? 0 : 1];
        m.h.cues();
        call(o.op, o.number);
        EXPECT_EQ(m.h.cues(), (std::vector<std::string>{"btnClick", "rewardPopAudio"}));
        EXPECT_EQ(balance(o.currency), 0);
        EXPECT_EQ(m.pref(balanceKey(o.currency)), 0);
        EXPECT_EQ(granted(o.grantKey), grantedBefore + o.amount);
        EXPECT_EQ(m.pref(o.grantKey), grantedBefore + o.amount);
        int quest = o.currency == Cur::Coin ? 0 : 1;
        EXPECT_EQ(Profile::cekQuest[quest], questBefore + o.price);
        EXPECT_EQ(m.pref(quest == 0 ? "cekquest1" : "cekquest2"), questBefore + o.price);
        EXPECT_TRUE(m.shown(m.menu->shop().PrewardShop));
        EXPECT_EQ(m.menu->shop().TrewardValue->text, o.text);
        EXPECT_EQ(m.menu->shop().rewardShop->sprite, m.menu->shop().rewardShopAll[o.picture]);
    }
}

TEST_F(ShopTest, OneShortOfThePriceOpensTheNoticeAndChangesNothing) {
    for (const PricedOffer& o : kPriced) {
        SCOPED_TRACE(std::string(o.op) + " " + std::to_string(o.number));
        // Panels opened for the previous row stay open, so they are closed by hand; otherwise the
        // checks below could pass or fail on old state.
        m.menu->shop().PnotShopCoin->setActive(false);
        m.menu->shop().PnotShopDiamond->setActive(false);
        m.menu->shop().PrewardShop->setActive(false);
        balance(o.currency) = o.price - 1;
        // A copy of the whole store catches a write to any key, not just to the balance. The live
        // balance was set in Profile alone, so merely saving it would show up as well.
        auto storeBefore = m.h.prefs().all();
        int quest1 = Profile::cekQuest[0], quest2 = Profile::cekQuest[1];
        m.h.cues();
        // Emptied like the cues, so that the single line expected below belongs to this call.
        m.h.log();
        call(o.op, o.number);
        EXPECT_EQ(m.h.cues(), (std::vector<std::string>{"btnClick", "errorPopAudio"}));
        EXPECT_EQ(m.h.log(), std::vector<std::string>{o.currency == Cur::Coin ? "coin" : "diamond"});
        EXPECT_EQ(balance(o.currency), o.price - 1);
        EXPECT_EQ(m.h.prefs().all(), storeBefore);
        EXPECT_EQ(Profile::cekQuest[0], quest1);
        EXPECT_EQ(Profile::cekQuest[1], quest2);
        EXPECT_EQ(m.shown(m.menu->shop().PnotShopCoin), o.currency == Cur::Coin);
        EXPECT_EQ(m.shown(m.menu->shop().PnotShopDiamond), o.currency == Cur::Diamond);
        EXPECT_FALSE(m.shown(m.menu->shop().PrewardShop));
    }
}

TEST_F(ShopTest, NumbersOutsideTheTablesDoNothingAtAll) {
    // Each number lies just outside its operation's range, such as 7 where the last offer is 6.
    // The operations that show and hide the notices are held to the same rule.
    const std::pair<const char*, int> calls[] = {{"buyCoins", 7}, {"buyEnergy", 0}, {"buyTicket", 3}, {"buyDiamonds", 0},
                                                 {"buyheart", 3}, {"buylucky", 4}, {"buyDiamonds", -1},
                                                 {"PnotEnoughShopShow", 3}, {"PnotEnoughShopHide", 0},
                                                 {"storeBuyDiamonds", 7}, {"storeBuyCoins", 0}};
    // Enough for any offer, so a refusal can only come from the number and not from the price.
    Profile::coin = Profile::diamond = 100000;
    auto storeBefore = m.h.prefs().all();
    m.h.cues();
    for (auto [op, arg] : calls) {
        SCOPED_TRACE(std::string(op) + " " + std::to_string(arg));
        call(op, arg);
        // Not even the button click may sound, so the number has to be checked before anything
        // else happens.
        EXPECT_TRUE(m.h.cues().empty());
        EXPECT_EQ(m.h.prefs().all(), storeBefore);
        EXPECT_FALSE(m.shown(m.menu->shop().PrewardShop));
        EXPECT_FALSE(m.shown(m.menu->shop().PnotShopCoin));
    }
    EXPECT_TRUE(m.store.requests.empty());
}

TEST_F(ShopTest, OffersWithoutAPriceAreGrantedOnceTheStoreConfirms) {
    // Indexed by offer number minus one. The first offer, 450, is out of size order, so the list
    // must not be sorted.
    const int diamonds[] = {450, 50, 200, 500, 1000, 2500};
    const char* texts[] = {"+450", "+50", "+200", "+500", "+1,000", "+2,500"};
    int expected = 0;
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        call("storeBuyDiamonds", n);
        // The diamonds add up over the loop: 450, 500, 700, 1200, 2200 and finally 4700.
        expected += diamonds[n - 1];
        EXPECT_EQ(Profile::diamond, expected);
        EXPECT_EQ(m.pref("Mdiamond"), expected);
        EXPECT_EQ(m.menu->shop().TrewardValue->text, texts[n - 1]);
        EXPECT_EQ(Profile::cekQuest[1], 0) << "free offers advance no quest";
    }
    call("storeBuyCoins", 1);
    EXPECT_EQ(m.pref("Mcoin"), 450);
    // The product name is the kind followed by the offer number, and each call must have asked the
    // store exactly once.
    EXPECT_EQ(m.store.requests, (std::vector<std::string>{"diamonds1", "diamonds2", "diamonds3", "diamonds4", "diamonds5",
                                                        "diamonds6", "coins1"}));
}

TEST_F(ShopTest, ADeclinedOrUnavailableStoreGrantsNothing) {
    for (auto outcome : {PurchaseOutcome::Declined, PurchaseOutcome::Unavailable}) {
        m.store.outcome = outcome;
        m.h.cues();
        call("storeBuyDiamonds", 5);
        EXPECT_EQ(Profile::diamond, 0);
        EXPECT_FALSE(m.h.prefs().hasKey("Mdiamond"));
        // A purchase through the store makes no click of its own here, unlike the priced offers,
        // so the error sound stands alone.
        EXPECT_EQ(m.h.cues(), std::vector<std::string>{"errorPopAudio"});
        EXPECT_FALSE(m.shown(m.menu->shop().PrewardShop));
    }
}

TEST_F(ShopTest, TwoPurchasesInARowShowTheSecond) {
    // Covers exactly two offers at 100 coins each.
    Profile::coin = 200;
    call("buyEnergy", 1);
    call("buyTicket", 1);
    EXPECT_EQ(m.menu->shop().TrewardValue->text, "+1");
    // Both purchases show "+1", so only the picture tells them apart: 5 is the ticket, while
    // energy would be 2.
    EXPECT_EQ(m.menu->shop().rewardShop->sprite, m.menu->shop().rewardShopAll[5]);
    EXPECT_EQ(m.pref("Mticket"), 1);
    EXPECT_EQ(m.pref("Mcoin"), 0);
    EXPECT_EQ(m.pref("cekquest1"), 200);
}

TEST(ShopScene, ExactCoinsBuyEnergyThroughTheShopButtons) {
    MenuScene m;
    // Saved before open(), so the shop works with balances loaded from the store.
    m.h.prefs().setInt("Mcoin", 100);
    m.h.prefs().setInt("Menergy", 2);
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.h.press("PshopShow"));
    ASSERT_TRUE(m.h.press("buyEnergy", 1));
    // The shop's labels are read after a frame has passed, giving them the chance to take up the
    // new balances.
    m.h.step();
    EXPECT_EQ(m.h.text("MenuController.TshopCoin"), "0");
    EXPECT_EQ(m.h.text("MenuController.TshopEnergy"), "3");
    ASSERT_TRUE(m.h.press("PrewardShopHide"));
    // The energy used up all 100 coins, so the heart at the same price must be refused.
    ASSERT_TRUE(m.h.press("buyheart", 1));
    EXPECT_TRUE(m.shown(m.menu->shop().PnotShopCoin));
    // The argument picks the notice to close; 2 is the one for coins.
    ASSERT_TRUE(m.h.press("PnotEnoughShopHide", 2));
    EXPECT_FALSE(m.shown(m.menu->shop().PnotShopCoin));
    // Every offer of the tables has a button in the shop.
    for (auto [op, count] : {std::pair{"storeBuyDiamonds", 6}, {"storeBuyCoins", 1}, {"buyCoins", 6}, {"buyEnergy", 2},
                             {"buyheart", 2}, {"buylucky", 3}, {"buyTicket", 2}})
        for (int n = op == std::string("buyCoins") ? 2 : 1; n <= count; ++n) {
            SCOPED_TRACE(std::string(op) + " " + std::to_string(n));
            // Searched by operation and number together, so one button cannot stand in for several
            // offers.
            EXPECT_NE(reachableButton(m.h.engine(), op, &n), nullptr);
        }
}

}  // namespace
}  // namespace puka::test
