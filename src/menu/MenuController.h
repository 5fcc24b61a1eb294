// MenuController: runs the "Menu" scene, the hub between runs. It loads the profile when the
// scene starts and refreshes every number and state on screen once per frame. Each feature of
// the menu is a small class that owns its panels' references and its state (MenuFrame.h,
// MenuPrizeFlight.h, MenuInventory.h, MenuSkins.h, MenuShop.h, MenuLucky.h, MenuSpin.h,
// MenuQuests.h, MenuSettings.h); this front holds one of each and registers their fields and
// operations under its own name, which is the name the scene, its buttons and scripts use
// ("MenuController.IdataItem", "PshopShow").
#pragma once
#include "engine/Behaviour.h"
#include "menu/MenuFrame.h"
#include "menu/MenuInventory.h"
#include "menu/MenuLucky.h"
#include "menu/MenuPrizeFlight.h"
#include "menu/MenuQuests.h"
#include "menu/MenuSettings.h"
#include "menu/MenuShop.h"
#include "menu/MenuSkins.h"
#include "menu/MenuSpin.h"

namespace puka {

class MenuController final : public Behaviour {
public:
    void awake() override;
    void start() override;
    void update() override;

    [[nodiscard]] MenuCounters& counters() { return counters_; }
    [[nodiscard]] MenuPlay& play() { return play_; }
    [[nodiscard]] MenuMessage& message() { return message_; }
    [[nodiscard]] MenuPrizeFlight& prizes() { return prizes_; }
    [[nodiscard]] MenuInventory& inventory() { return inventory_; }
    [[nodiscard]] MenuSkins& skins() { return skins_; }
    [[nodiscard]] MenuShop& shop() { return shop_; }
    [[nodiscard]] MenuLucky& luckyBox() { return lucky_; }
    [[nodiscard]] MenuSpin& spin() { return spin_; }
    [[nodiscard]] MenuQuests& quests() { return quests_; }
    [[nodiscard]] MenuSettings& settings() { return settings_; }
    [[nodiscard]] MenuRedeem& redeem() { return redeem_; }
    [[nodiscard]] MenuRateMe& rateMe() { return rateMe_; }

    /// The fields and operations of every feature, in the menu's tables.
    static void describe(TypeBuilder<MenuController>& t);

private:
    MenuFeatures all_{&counters_, &play_, &message_, &prizes_, &inventory_, &skins_, &shop_,
                      &lucky_, &spin_, &quests_, &settings_, &redeem_, &rateMe_};
    MenuCounters counters_{*this, all_};
    MenuPlay play_{*this, all_};
    MenuMessage message_{*this, all_};
    MenuPrizeFlight prizes_{*this, all_};
    MenuInventory inventory_{*this, all_};
    MenuSkins skins_{*this, all_};
    MenuShop shop_{*this, all_};
    MenuLucky lucky_{*this, all_};
    MenuSpin spin_{*this, all_};
    MenuQuests quests_{*this, all_};
    MenuSettings settings_{*this, all_};
    MenuRedeem redeem_{*this, all_};
    MenuRateMe rateMe_{*this, all_};
};

}  // namespace puka
