// The inventory panel: an item's information, using it (equipping a shield level, opening the
// lucky box or the spin) and selling it for coins, each ending in a short message.
#pragma once
#include <vector>

#include "menu/MenuFeature.h"

namespace puka {

class MenuInventory final : public MenuFeature {
public:
    using MenuFeature::MenuFeature;
    static void describe(MenuTable<MenuInventory>& t);
    void refresh();

    GameObject* Pinventory = nullptr;
    std::vector<Text*> TshieldItems;  // element k: shield level k+1
    Text* TvalueLucky = nullptr;
    Text* TvalueTicket = nullptr;
    Text* TvalueMagnet = nullptr;
    Text* TvalueSupport = nullptr;
    Text* TvalueGun = nullptr;
    std::vector<GameObject*> ImageInfo;  // element n-1: picture of item n
    Text* nameItems = nullptr;
    Text* descItems = nullptr;
    Text* coolItems = nullptr;
    Text* attItems = nullptr;
    GameObject* PopupNotItems = nullptr;
    Text* InfoItems = nullptr;
    Text* TitleItems = nullptr;  // "Oops!" over a failure, "Done!" over a use or a sale
    int IdataItem = 0;  // selected item 1..15, 0 = none yet this visit
    Button* btnUseItem = nullptr;   // use and sell act on the selected item: usable once one is
    Button* btnSellItem = nullptr;  // chosen (optional)
    Text* TsellItem = nullptr;      // the sell button's label, with the selected item's price (optional)

    void checkItems(int dataItem);
    void usedItems();
    void sellItems();
    void waitingPopupItems();

private:
    void refreshChoice();
    void showItemMessage(const char* key, bool failed);
    [[nodiscard]] int* itemCount(int item);
};

}  // namespace puka
