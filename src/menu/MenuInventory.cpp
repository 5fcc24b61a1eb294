// The inventory panel: showing an item's information, using it (equipping a shield level,
// opening the lucky box or the spin) and selling it for coins, each ending in a short message.
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/UI.h"
#include "menu/MenuInventory.h"
#include "menu/MenuLucky.h"
#include "menu/MenuPrizeFlight.h"
#include "menu/MenuShop.h"
#include "menu/MenuSpin.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "services/soundManager.h"

namespace puka {

namespace {
// Item numbers start at 1, so arrays indexed by item use item - 1. This count sizes kStats and
// bounds the selection, so a new item needs a stats row and a case in itemCount().
constexpr int kItemCount = 15;
constexpr int kShieldItems = 10;     // items 1..10 are shield levels 1..10
constexpr int kItemLucky = 11;
constexpr int kItemTicket = 12;
constexpr int kItemMagnet = 13;
constexpr int kItemSupport = 14;
constexpr int kItemGun = 15;
constexpr float kPopupSeconds = 1.0f;

// Texts for the coolItems and attItems labels. They are display strings only; nothing here
// calculates with them.
struct ItemStats {
    const char* cool;
    const char* att;
};
// The two stat texts are fixed literals per item, shown as they are.
constexpr ItemStats kStats[kItemCount] = {
    {"10%", "-"}, {"15%", "-"}, {"20%", "-"}, {"25%", "-"}, {"30%", "-"}, {"35%", "-"}, {"40%", "-"}, {"45%", "-"},
    {"50%", "-"}, {"55%", "-"}, {"-", "-"},   {"-", "-"},   {"10%", "-"}, {"10%", "100%"}, {"10%", "100%"},
};

// Phrase keys for the popup. kSold differs from the others: its translation carries an {n}
// placeholder that showItemMessage() fills with the price.
constexpr const char* kUsed = "ITEM HAS BEEN USED";
constexpr const char* kSold = "ITEM HAS BEEN SOLD";
constexpr const char* kNotEnough = "NOT ENOUGH ITEMS";
constexpr const char* kCoinsFull = "ITEM COINS FULL";
constexpr const char* kOops = "MENU OOPS";  // popup titles
constexpr const char* kDone = "MENU DONE";
}  // namespace

// The strings are the names by which scenes and delayed calls find these members.
// "waitingPopupItems" must stay equal to the name showItemMessage() passes to invoke().
void MenuInventory::describe(MenuTable<MenuInventory>& t) {
    using M = MenuInventory;
    t.field("Pinventory", &M::Pinventory).field("TshieldItems", &M::TshieldItems).field("TvalueLucky", &M::TvalueLucky)
        .field("TvalueTicket", &M::TvalueTicket).field("TvalueMagnet", &M::TvalueMagnet)
        .field("TvalueSupport", &M::TvalueSupport).field("TvalueGun", &M::TvalueGun).field("ImageInfo", &M::ImageInfo)
        .field("nameItems", &M::nameItems).field("descItems", &M::descItems).field("coolItems", &M::coolItems)
        .field("attItems", &M::attItems).field("PopupNotItems", &M::PopupNotItems).field("InfoItems", &M::InfoItems).field("TitleItems", &M::TitleItems)
        .field("IdataItem", &M::IdataItem)
        .field("btnUseItem", &M::btnUseItem).field("btnSellItem", &M::btnSellItem).field("TsellItem", &M::TsellItem);
    panelOps(t, "PinventoryShow", "PinventoryHide", &M::Pinventory);
    t.method("checkItems", &M::checkItems).method("usedItems", &M::usedItems).method("sellItems", &M::sellItems)
        .method("waitingPopupItems", &M::waitingPopupItems);
}

// Selects an item and fills the information area. A number outside 1..15 is dropped before the
// click sounds, so the previous selection and its texts stay.
void MenuInventory::checkItems(int dataItem) {
    if (dataItem < 1 || dataItem > kItemCount) return;
    soundManager::cue(&soundManager::btnClick);
    std::string n = std::to_string(dataItem);
    setPhrase(nameItems, "TITLE ITEM " + n);
    setPhrase(descItems, "DESC ITEM " + n);
    // The stats are literals, not phrase keys, hence setLabel, which also clears any phrase left
    // on the text. Item 13 reads row 12: "10%" and "-".
    setLabel(coolItems, kStats[dataItem - 1].cool);
    setLabel(attItems, kStats[dataItem - 1].att);
    // Walks the whole list so that the picture of the previous item is hidden. A list shorter than
    // the item count just shows no picture for the items beyond its end.
    for (std::size_t i = 0; i < ImageInfo.size(); ++i) {
        if (static_cast<int>(i) == dataItem - 1) show(ImageInfo[i]);
        else hide(ImageInfo[i]);
    }
    IdataItem = dataItem;
    refreshChoice();  // the buttons answer the choice in the same frame
}

// Maps an item number to its live counter in the profile, so callers can both read and change the
// stock through the pointer. Item 3 gives shieldIvalue[2], item 11 gives lucky; 0 or a number
// above 15 gives null.
int* MenuInventory::itemCount(int item) {
    if (item >= 1 && item <= kShieldItems) return &Profile::shieldIvalue[item - 1];
    switch (item) {
        case kItemLucky: return &Profile::lucky;
        case kItemTicket: return &Profile::ticketSpin;
        case kItemMagnet: return &Profile::magnetIvalue;
        case kItemSupport: return &Profile::supportIvalue;
        case kItemGun: return &Profile::gunIvalue;
        default: return nullptr;
    }
}

void MenuInventory::usedItems() {
    soundManager::cue(&soundManager::btnClick);
    int item = IdataItem;
    // The gun has no use in the menu, and nothing selected means nothing to use.
    if (item < 1 || item >= kItemGun) return;
    // Safe to dereference without a null check: the range test above leaves 1..14, and itemCount()
    // has a counter for each of those.
    if (*itemCount(item) < 1) {
        soundManager::cue(&soundManager::errorPopAudio);
        engine().log().info(item <= kShieldItems ? "not enough shield"
                            : item == kItemLucky ? "not enough lucky box"
                                                 : "not enough lucky spin");
        showItemMessage(kNotEnough, true);
        return;
    }
    if (item <= kShieldItems) {
        // Equipping stores the level, 1 to 10, as the current shield. The stock is only required
        // to be at least one; it is not reduced.
        put(engine().prefs(), Profile::shieldValue, item);
    } else if (item == kItemLucky) {
        menu().luckyBox().PluckyboxShow();
        clickPanel(Pinventory, false);
    } else if (item == kItemTicket) {
        menu().spin().PluckyspinShow();
        clickPanel(Pinventory, false);
    }
    showItemMessage(kUsed, false);
}

// Every refusal returns before a balance changes: first no selection, then an empty stock, then
// coins that would not fit. Only after all three does the item leave and the price arrive.
void MenuInventory::sellItems() {
    soundManager::cue(&soundManager::btnClick);
    int* count = itemCount(IdataItem);
    // Null when nothing is selected, as IdataItem is 0 until checkItems() accepts an item.
    if (!count) return;
    if (*count < 1) {
        soundManager::cue(&soundManager::errorPopAudio);
        engine().log().info("not enough shield");
        showItemMessage(kNotEnough, true);
        return;
    }
    int price = MenuShop::sellPrice(IdataItem);
    // Coins that stop at the limit would buy the item for nothing.
    if (!fitsWhole(Profile::coin, price)) {
        soundManager::cue(&soundManager::errorPopAudio);
        engine().log().info("balance full: sale refused");
        showItemMessage(kCoinsFull, true);
        return;
    }
    // The pointer leads into the profile, so this one line takes from the right stock whichever
    // item is selected.
    spend(engine().prefs(), *count, 1);
    gain(engine().prefs(), Profile::coin, price);
    soundManager::cue(&soundManager::rewardPopAudio);
    showItemMessage(kSold, false);
}

void MenuInventory::refresh() {
    const MenuPrizeFlight& flight = menu().prizes();
    // Takes the field by reference and hands that same reference to the prize flight, so the
    // profile's own variable is passed on and not a copy of its value.
    auto shown = [&flight](const int& field) { return flight.shown(field); };
    // Stops at the shorter of the scene's label list and the profile's slots, so neither is read
    // past its end.
    for (std::size_t k = 0; k < TshieldItems.size() && k < static_cast<std::size_t>(Profile::kSlots); ++k)
        setText(TshieldItems[k], shown(Profile::shieldIvalue[k]));
    setText(TvalueTicket, shown(Profile::ticketSpin));
    setText(TvalueLucky, shown(Profile::lucky));
    setText(TvalueGun, shown(Profile::gunIvalue));
    setText(TvalueMagnet, shown(Profile::magnetIvalue));
    setText(TvalueSupport, shown(Profile::supportIvalue));
    refreshChoice();
}

// Called on each refresh and straight after a selection. Because the price label is rebuilt each
// time from the current translation, it follows a language switch although it is set as plain
// text.
void MenuInventory::refreshChoice() {
    // Nothing chosen, nothing to act on.
    bool chosen = IdataItem >= 1 && IdataItem <= kItemCount;
    if (btnUseItem) btnUseItem->interactable = chosen;
    if (btnSellItem) btnSellItem->interactable = chosen;
    // With nothing chosen there is no price to ask for, so the label keeps the text it has.
    if (TsellItem && chosen)
        setLabel(TsellItem, Localization::filled(engine().localization().get("MENU SELL PRICE"), "{n}", std::to_string(MenuShop::sellPrice(IdataItem))));
}

// Fills and opens the popup, then schedules its closing. The sold message reads the price from
// IdataItem, so the selection must still be the item just sold when this is called.
void MenuInventory::showItemMessage(const char* key, bool failed) {
    setPhrase(TitleItems, failed ? kOops : kDone);
    // Compares the characters, not the pointers, so an equal key from elsewhere would match too.
    if (std::string_view(key) == kSold)
        setLabel(InfoItems, Localization::filled(engine().localization().get(kSold), "{n}", std::to_string(MenuShop::sellPrice(IdataItem))));
    else
        setPhrase(InfoItems, key);
    show(PopupNotItems);
    invoke("waitingPopupItems", kPopupSeconds);
}

// Reached by name through the delayed call, one second after a message opens.
void MenuInventory::waitingPopupItems() { hide(PopupNotItems); }

}  // namespace puka
