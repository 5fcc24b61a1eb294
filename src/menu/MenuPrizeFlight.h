// Prizes that fly to their counter: a spin's or a box's prize is credited at the spend, and the
// counters go on showing the old balance until the prize's picture has landed on them.
#pragma once
#include <vector>

#include "engine/Sprites.h"
#include "menu/MenuFeature.h"

namespace puka {

class MenuPrizeFlight final : public MenuFeature {
public:
    using MenuFeature::MenuFeature;
    static void describe(MenuTable<MenuPrizeFlight>& t);

    std::vector<GameObject*> prizeFlyers;   // pictures that fly, free while hidden
    std::vector<GameObject*> prizeTargets;  // the bar's counters: 0 coins, 1 diamonds, 2 energy, 3 hearts

    /// Keeps `amount` of a balance already credited off the counters until it lands.
    void holdPrize(int* field, int amount);
    void releasePrize(int* field, int amount);
    /// A held prize's picture flies from `from` (screen) to its counter; it is shown there on landing.
    void flyPrize(int* field, int amount, const Sprite& picture, Rect from);
    /// The balance the counters show: the stored one less what is still on its way.
    [[nodiscard]] int shown(const int& field) const;

private:
    Routine FlyPrize(GameObject* flyer, Vec2 from, Vec2 to, int* field, int amount);
    struct Held {
        int* field;
        int amount;
    };
    std::vector<Held> held_;  // credited, not yet landed
};

}  // namespace puka
