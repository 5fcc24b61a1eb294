// Prizes that fly to their counter: a spin's or a box's prize is credited and saved at the spend,
// so nothing is lost to a game closed mid-spin, but the counters keep showing the old balance
// until the prize's picture has flown from the wheel or the box to that counter. Then the
// number changes, as the player watches it land.
#include <algorithm>

#include "engine/Engine.h"
#include "menu/MenuPrizeFlight.h"
#include "profile/Balance.h"
#include "profile/Profile.h"

namespace puka {

namespace {
constexpr float kFlightSeconds = 0.7f;  // from the prize to its counter
constexpr int kNoCounter = -1;

/// The counter a balance flies to, by `prizeTargets` index: 0 coins, 1 diamonds, 2 energy,
/// 3 hearts. Items without a counter on the menu's bar have none.
int counterOf(const int* field) {
    if (field == &Profile::coin) return 0;
    if (field == &Profile::diamond) return 1;
    if (field == &Profile::energy) return 2;
    if (field == &Profile::heart) return 3;
    return kNoCounter;
}

/// Eased progress of a flight, 0..1: quick off the prize, settling onto the counter.
float eased(float k) { return 1 - (1 - k) * (1 - k); }
}  // namespace

void MenuPrizeFlight::describe(MenuTable<MenuPrizeFlight>& t) {
    using M = MenuPrizeFlight;
    t.field("prizeFlyers", &M::prizeFlyers).field("prizeTargets", &M::prizeTargets);
}

void MenuPrizeFlight::holdPrize(int* field, int amount) {
    if (amount <= 0) return;
    for (auto& h : held_)
        if (h.field == field) {
            h.amount = addSaturating(h.amount, amount);
            return;
        }
    held_.push_back({field, amount});
}

void MenuPrizeFlight::releasePrize(int* field, int amount) {
    for (auto& h : held_)
        if (h.field == field) h.amount = std::max(0, h.amount - amount);
    std::erase_if(held_, [](const Held& h) { return h.amount == 0; });
}

int MenuPrizeFlight::shown(const int& field) const {
    for (const auto& h : held_)
        if (h.field == &field) return field - std::min(field, h.amount);
    return field;
}

void MenuPrizeFlight::flyPrize(int* field, int amount, const Sprite& picture, Rect from) {
    int counter = counterOf(field);
    GameObject* target = counter != kNoCounter && counter < static_cast<int>(prizeTargets.size()) ? prizeTargets[counter] : nullptr;
    auto* targetRect = target ? target->getComponent<RectTransform>() : nullptr;
    GameObject* flyer = nullptr;
    for (GameObject* f : prizeFlyers)
        if (f && !f->activeSelf() && f->getComponent<RectTransform>()) {
            flyer = f;
            break;
        }
    // Nowhere to fly, or every picture already in the air: the counter shows it now.
    if (!targetRect || !flyer) {
        releasePrize(field, amount);
        return;
    }
    if (auto* image = flyer->getComponent<Image>()) image->sprite = picture;
    flyer->setActive(true);
    startRoutine(FlyPrize(flyer, from.center(), targetRect->screenRect().center(), field, amount));
}

Routine MenuPrizeFlight::FlyPrize(GameObject* flyer, Vec2 from, Vec2 to, int* field, int amount) {
    auto* rect = flyer->getComponent<RectTransform>();
    float t = 0;
    for (;;) {
        float k = eased(std::clamp(t / kFlightSeconds, 0.0f, 1.0f));
        rect->pos = from + (to - from) * k;
        if (t >= kFlightSeconds) break;
        co_await nextFrame();
        t += engine().time().deltaTime;
    }
    flyer->setActive(false);
    releasePrize(field, amount);
}

}  // namespace puka
