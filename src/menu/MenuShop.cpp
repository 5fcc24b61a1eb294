// The shop: fixed offers that grant goods for coins, diamonds or nothing. A purchase saves every
// changed balance at once, counts the price towards quest 1 (coins) or 2 (diamonds) and shows
// what was bought; a short balance opens the not-enough panel and changes nothing. Offers
// without a price are granted only once the store confirms them.
#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "menu/MenuFrame.h"
#include "menu/MenuShop.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "services/StorePurchase.h"
#include "services/soundManager.h"

namespace puka {

// The goods also index the reward pictures (`rewardShopAll`).
enum class Good { Diamond = 0, Coin = 1, Energy = 2, Heart = 3, Lucky = 4, Ticket = 5, None = -1 };

struct MenuShop::Offer {
    Good price;   // currency of the price, or None
    int cost;     // price in that currency
    Good grants;
    int amount;
    const char* text;  // the "+N" shown on the reward panel
};

namespace {
constexpr int kNotDiamond = 1;  // PnotEnoughShopShow argument for a diamond price
constexpr int kNotCoin = 2;     // ... for a coin price

using Offer = MenuShop::Offer;
constexpr Offer kDiamondOffers[] = {
    {Good::None, 0, Good::Diamond, 450, "+450"},     {Good::None, 0, Good::Diamond, 50, "+50"},
    {Good::None, 0, Good::Diamond, 200, "+200"},     {Good::None, 0, Good::Diamond, 500, "+500"},
    {Good::None, 0, Good::Diamond, 1000, "+1,000"},  {Good::None, 0, Good::Diamond, 2500, "+2,500"},
};
constexpr Offer kCoinOffers[] = {
    {Good::None, 0, Good::Coin, 450, "+450"},           {Good::Diamond, 50, Good::Coin, 1500, "+1,500"},
    {Good::Diamond, 100, Good::Coin, 4000, "+4,000"},   {Good::Diamond, 250, Good::Coin, 12000, "+12,000"},
    {Good::Diamond, 500, Good::Coin, 25000, "+25,000"}, {Good::Diamond, 900, Good::Coin, 60000, "+60,000"},
};
constexpr Offer kEnergyOffers[] = {{Good::Coin, 100, Good::Energy, 1, "+1"}, {Good::Diamond, 100, Good::Energy, 5, "+5"}};
constexpr Offer kHeartOffers[] = {{Good::Coin, 100, Good::Heart, 1, "+1"}, {Good::Diamond, 100, Good::Heart, 3, "+3"}};
// Offer 3 grants three boxes, and its text says so.
constexpr Offer kLuckyOffers[] = {
    {Good::Diamond, 30, Good::Lucky, 3, "+3"}, {Good::Coin, 100, Good::Lucky, 1, "+1"}, {Good::Diamond, 50, Good::Lucky, 3, "+3"}};
constexpr Offer kTicketOffers[] = {{Good::Coin, 100, Good::Ticket, 1, "+1"}, {Good::Diamond, 50, Good::Ticket, 3, "+3"}};

template <std::size_t N>
const Offer* pick(const Offer (&table)[N], int number) {
    return number >= 1 && number <= static_cast<int>(N) ? &table[number - 1] : nullptr;
}

int& balanceOf(Good g) {
    switch (g) {
        case Good::Diamond: return Profile::diamond;
        case Good::Coin: return Profile::coin;
        case Good::Energy: return Profile::energy;
        case Good::Heart: return Profile::heart;
        case Good::Lucky: return Profile::lucky;
        default: return Profile::ticketSpin;
    }
}

/// Adds an offer's goods to the profile and saves the balance.
void credit(PrefStore& prefs, const Offer& offer) { gain(prefs, balanceOf(offer.grants), offer.amount); }
}  // namespace

int MenuShop::sellPrice(int item) {
    constexpr int kFixedPrice = 300;
    constexpr int kItemLucky = 11, kItemTicket = 12;  // inventory numbers the shop also sells
    // A sale above the shop's own coin price would let a buy-and-sell loop print coins.
    auto cheapestInCoins = [](const auto& offers) {
        int best = kFixedPrice;
        for (const Offer& o : offers)
            if (o.price == Good::Coin && o.amount > 0) best = std::min(best, o.cost / o.amount);
        return best;
    };
    if (item == kItemLucky) return cheapestInCoins(kLuckyOffers);
    if (item == kItemTicket) return cheapestInCoins(kTicketOffers);
    return kFixedPrice;
}

void MenuShop::describe(MenuTable<MenuShop>& t) {
    using M = MenuShop;
    t.field("Pshop", &M::Pshop).field("PrewardShop", &M::PrewardShop).field("PnotShopCoin", &M::PnotShopCoin)
        .field("PnotShopDiamond", &M::PnotShopDiamond).field("rewardShop", &M::rewardShop)
        .field("rewardShopAll", &M::rewardShopAll).field("TrewardValue", &M::TrewardValue)
        .field("storeOfferLabels", &M::storeOfferLabels);
    t.method("PshopShow", &M::PshopShow);
    panelOp(t, "PshopHide", &M::Pshop, false);
    t.method("buyDiamonds", &M::buyDiamonds)
        .method("buyCoins", &M::buyCoins).method("buyEnergy", &M::buyEnergy).method("buyheart", &M::buyheart)
        .method("buylucky", &M::buylucky).method("buyTicket", &M::buyTicket)
        .method("PrewardShopShow", &M::PrewardShopShow);
    panelOp(t, "PrewardShopHide", &M::PrewardShop, false);
    t.method("PnotEnoughShopShow", &M::PnotEnoughShopShow).method("PnotEnoughShopHide", &M::PnotEnoughShopHide)
        .method("storeBuyDiamonds", &M::storeBuyDiamonds).method("storeBuyCoins", &M::storeBuyCoins);
}

void MenuShop::PshopShow() {
    labelStoreOffers();
    clickPanel(Pshop, true);
}

void MenuShop::labelStoreOffers() {
    // Without a store the offers stay in the shop, plainly marked; a press says why nothing happens.
    auto* store = engine().services().find<StorePurchase>();
    if (store && store->enabled()) return;
    for (Text* label : storeOfferLabels) setPhrase(label, kStoreOfferUnavailable);
}

void MenuShop::buyDiamonds(int n) {
    if (auto* o = pick(kDiamondOffers, n)) purchase(*o);
}
void MenuShop::buyCoins(int n) {
    if (auto* o = pick(kCoinOffers, n)) purchase(*o);
}
void MenuShop::buyEnergy(int n) {
    if (auto* o = pick(kEnergyOffers, n)) purchase(*o);
}
void MenuShop::buyheart(int n) {
    if (auto* o = pick(kHeartOffers, n)) purchase(*o);
}
void MenuShop::buylucky(int n) {
    if (auto* o = pick(kLuckyOffers, n)) purchase(*o);
}
void MenuShop::buyTicket(int n) {
    if (auto* o = pick(kTicketOffers, n)) purchase(*o);
}

void MenuShop::purchase(const Offer& offer) {
    soundManager::cue(&soundManager::btnClick);
    bool paid = offer.price != Good::None;
    if (paid && balanceOf(offer.price) < offer.cost) {
        PnotEnoughShopShow(offer.price == Good::Diamond ? kNotDiamond : kNotCoin);
        return;
    }
    // A price taken for goods that stop at the limit would pay for less than is given.
    if (!fitsWhole(balanceOf(offer.grants), offer.amount)) {
        engine().log().info("balance full: offer refused");
        menu().message().showMessage(MenuMessage::kBalanceFullMessage);
        return;
    }
    auto& prefs = engine().prefs();
    if (paid) spend(prefs, balanceOf(offer.price), offer.cost);
    credit(prefs, offer);
    auto picture = static_cast<std::size_t>(offer.grants);
    if (rewardShop && picture < rewardShopAll.size()) rewardShop->sprite = rewardShopAll[picture];
    if (TrewardValue) TrewardValue->text = offer.text;
    if (paid) {
        int quest = offer.price == Good::Coin ? 0 : 1;  // quest 1 counts coins spent, quest 2 diamonds
        gain(prefs, Profile::cekQuest[quest], offer.cost);
    }
    PrewardShopShow();
}

void MenuShop::PrewardShopShow() {
    show(PrewardShop);
    soundManager::cue(&soundManager::rewardPopAudio);
}

void MenuShop::PnotEnoughShopShow(int dataNot) {
    if (dataNot != kNotDiamond && dataNot != kNotCoin) return;
    engine().log().info(dataNot == kNotDiamond ? "diamond" : "coin");
    soundManager::cue(&soundManager::errorPopAudio);
    show(dataNot == kNotDiamond ? PnotShopDiamond : PnotShopCoin);
}

void MenuShop::PnotEnoughShopHide(int dataNot) {
    if (dataNot != kNotDiamond && dataNot != kNotCoin) return;
    soundManager::cue(&soundManager::btnClick);
    engine().log().info(dataNot == kNotDiamond ? "diamond" : "coin");
    hide(dataNot == kNotDiamond ? PnotShopDiamond : PnotShopCoin);
}

// ---- offers without a price: the store confirms first ----

void MenuShop::buyThroughStore(const std::string& product, void (MenuShop::*grant)(int), int number, const Offer& offer) {
    Engine& engine = this->engine();
    if (!fitsWhole(balanceOf(offer.grants), offer.amount)) {
        engine.log().info("balance full: offer refused");
        menu().message().showMessage(MenuMessage::kBalanceFullMessage);
        return;
    }
    auto* store = engine.services().find<StorePurchase>();
    if (!store) {
        engine.log().info("store unavailable: " + product);
        menu().message().showMessage(MenuMessage::kStoreUnavailableMessage);
        return;
    }
    // The confirmation may come after the menu has gone: the handle says whether it is still there.
    Weak<Behaviour> menuAlive(&host());
    MenuShop* shop = this;
    MenuMessage* message = &menu().message();
    store->purchase(product, [menuAlive, shop, message, grant, number, product, &engine, &offer](PurchaseOutcome outcome) {
        if (outcome != PurchaseOutcome::Confirmed) {
            bool declined = outcome == PurchaseOutcome::Declined;
            engine.log().info(declined ? "purchase declined: " + product : "store unavailable: " + product);
            if (menuAlive)
                message->showMessage(declined ? MenuMessage::kStoreDeclinedMessage : MenuMessage::kStoreUnavailableMessage);
            else
                soundManager::cue(&soundManager::errorPopAudio);
            return;
        }
        if (menuAlive) {
            (shop->*grant)(number);
            return;
        }
        // Confirmed after the menu closed: the player paid, so the goods are still credited.
        credit(engine.prefs(), offer);
    });
}

void MenuShop::storeBuyDiamonds(int n) {
    const Offer* o = pick(kDiamondOffers, n);
    if (!o) return;
    buyThroughStore(shopProductId("diamonds", n), &MenuShop::buyDiamonds, n, *o);
}

void MenuShop::storeBuyCoins(int n) {
    const Offer* o = pick(kCoinOffers, n);
    if (!o) return;
    // Priced coin offers are paid with diamonds in the game; only the free one is a store product.
    if (o->price != Good::None) {
        buyCoins(n);
        return;
    }
    buyThroughStore(shopProductId("coins", n), &MenuShop::buyCoins, n, *o);
}

}  // namespace puka
