// The shop: fixed offers that grant goods for coins, diamonds or nothing; offers without a
// price are granted only once the store confirms them.
#pragma once
#include <string>
#include <vector>

#include "engine/Sprites.h"
#include "menu/MenuFeature.h"

namespace puka {

class MenuShop final : public MenuFeature {
public:
    using MenuFeature::MenuFeature;
    static void describe(MenuTable<MenuShop>& t);

    GameObject* Pshop = nullptr;
    GameObject* PrewardShop = nullptr;
    GameObject* PnotShopCoin = nullptr;
    GameObject* PnotShopDiamond = nullptr;
    Image* rewardShop = nullptr;
    std::vector<Sprite> rewardShopAll;  // 0 diamonds, 1 coins, 2 energy, 3 hearts, 4 boxes, 5 tickets
    Text* TrewardValue = nullptr;
    std::vector<Text*> storeOfferLabels;  // price tags of the offers sold through the store

    void PshopShow();
    void buyDiamonds(int dataDiamond);
    void buyCoins(int dataCoins);
    void buyEnergy(int dataEnergy);
    void buyheart(int dataHeart);
    void buylucky(int dataLucky);
    void buyTicket(int dataTicket);
    void PrewardShopShow();
    void PnotEnoughShopShow(int dataNot);
    void PnotEnoughShopHide(int dataNot);
    /// Offers without a price go through the store; the grant follows its confirmation.
    void storeBuyDiamonds(int dataDiamond);
    void storeBuyCoins(int dataCoins);

    /// One offer: price (currency and amount, or none) and the goods it grants.
    struct Offer;
    /// Coins a sale of inventory item 1..15 pays: never more than the shop asks in coins for one
    /// of the same item, else the fixed price for items the shop does not sell for coins.
    [[nodiscard]] static int sellPrice(int item);
    static constexpr const char* kStoreOfferUnavailable = "MENU NOT AVAILABLE";  // an offer's price tag

private:
    void purchase(const Offer& offer);
    void labelStoreOffers();
    /// Asks the store for `product` and runs `grant(number)` once it is confirmed.
    void buyThroughStore(const std::string& product, void (MenuShop::*grant)(int), int number, const Offer& offer);
};

}  // namespace puka
