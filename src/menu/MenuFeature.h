// MenuFeature: what every feature of the menu scene (inventory, skins, shop, lucky box, spin,
// quests, settings, ...) builds on. A feature owns the references to its own panels and its own
// state; the menu holds one of each and registers their fields and operations under its own
// name, so scenes, buttons and scripts speak to "MenuController" alone. A feature reaches
// another only through that feature's public operations (MenuFeatures), and no feature
// includes the menu's own header.
#pragma once
#include <string>

#include "engine/Routine.h"
#include "engine/TypeRegistry.h"
#include "engine/UI.h"

namespace puka {

class Behaviour;
class Engine;
class MenuCounters;
class MenuPlay;
class MenuMessage;
class MenuPrizeFlight;
class MenuInventory;
class MenuSkins;
class MenuShop;
class MenuLucky;
class MenuSpin;
class MenuQuests;
class MenuSettings;
class MenuRedeem;
class MenuRateMe;

/// The menu's features, for the few operations one asks of another. The menu fills it; a feature
/// includes the header of each feature it calls, and nothing of the menu itself.
struct MenuFeatures {
    /// The directory belongs to its menu: a copy of another menu's state leaves it as it is.
    MenuFeatures& operator=(const MenuFeatures&) { return *this; }

    MenuCounters* counters_;
    MenuPlay* play_;
    MenuMessage* message_;
    MenuPrizeFlight* prizes_;
    MenuInventory* inventory_;
    MenuSkins* skins_;
    MenuShop* shop_;
    MenuLucky* lucky_;
    MenuSpin* spin_;
    MenuQuests* quests_;
    MenuSettings* settings_;
    MenuRedeem* redeem_;
    MenuRateMe* rateMe_;

    [[nodiscard]] MenuCounters& counters() const { return *counters_; }
    [[nodiscard]] MenuPlay& play() const { return *play_; }
    [[nodiscard]] MenuMessage& message() const { return *message_; }
    [[nodiscard]] MenuPrizeFlight& prizes() const { return *prizes_; }
    [[nodiscard]] MenuInventory& inventory() const { return *inventory_; }
    [[nodiscard]] MenuSkins& skins() const { return *skins_; }
    [[nodiscard]] MenuShop& shop() const { return *shop_; }
    [[nodiscard]] MenuLucky& luckyBox() const { return *lucky_; }
    [[nodiscard]] MenuSpin& spin() const { return *spin_; }
    [[nodiscard]] MenuQuests& quests() const { return *quests_; }
    [[nodiscard]] MenuSettings& settings() const { return *settings_; }
    [[nodiscard]] MenuRedeem& redeem() const { return *redeem_; }
    [[nodiscard]] MenuRateMe& rateMe() const { return *rateMe_; }
};

class MenuFeature {
public:
    /// `host` is the menu's behaviour: its engine, its delayed calls and its routines.
    MenuFeature(Behaviour& host, const MenuFeatures& features) : host_(host), features_(features) {}
    MenuFeature(const MenuFeature&) = delete;
    /// A state snapshot copies a feature's state; it stays the feature of its own menu.
    MenuFeature& operator=(const MenuFeature&) { return *this; }

    /// The one body of the menu's plain show and hide operations: the click, then the panel.
    static void clickPanel(GameObject* panel, bool open);
    static void show(GameObject* panel);
    static void hide(GameObject* panel);
    static void setText(Text* t, int value);
    /// Shows a text the code chose; a phrase the scene put there as a hint gives way to it.
    static void setLabel(Text* t, const std::string& text);
    /// Shows a phrase by its key, so it follows a later language switch.
    static void setPhrase(Text* t, const std::string& key);

protected:
    /// The other features.
    [[nodiscard]] const MenuFeatures& menu() const { return features_; }
    [[nodiscard]] Engine& engine() const;
    /// Runs the menu operation `op` after `delaySeconds` of game time.
    void invoke(const std::string& op, float delaySeconds) const;
    /// Starts a routine owned by the menu (stopped with it).
    void startRoutine(Routine routine) const;
    /// The menu's behaviour, for a handle that tells whether the menu is still there.
    [[nodiscard]] Behaviour& host() const { return host_; }

private:
    Behaviour& host_;
    const MenuFeatures& features_;
};

/// A page opened over another takes its place, so a stack of pages shows one close button; the
/// page under it comes back when this one closes, if it was showing when this one opened.
class CoveredPage {
public:
    /// Hides `under` if it shows, for `page` (which the caller shows).
    void cover(GameObject* under, GameObject* page);
    /// Gives back the page `page` covered, if any (the caller hides `page`).
    void uncover(GameObject* page);

private:
    GameObject* under_ = nullptr;
    GameObject* page_ = nullptr;  // the page that covers it
};

/// The registration of feature P's fields and operations into the menu's tables.
template <class P>
using MenuTable = PartBuilder<P>;

/// Registers `op`, which opens (or closes) feature P's `panel` with the click.
template <class P>
void panelOp(MenuTable<P>& t, const char* op, GameObject* P::*panel, bool open) {
    t.methodOn(op, [panel, open](P& p) { MenuFeature::clickPanel(p.*panel, open); });
}

/// Registers the pair `showOp` / `hideOp` of feature P's `panel`.
template <class P>
void panelOps(MenuTable<P>& t, const char* showOp, const char* hideOp, GameObject* P::*panel) {
    panelOp(t, showOp, panel, true);
    panelOp(t, hideOp, panel, false);
}

}  // namespace puka
