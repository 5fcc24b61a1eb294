#include "menu/MenuCatIdle.h"

#include <cmath>

#include "engine/Engine.h"

namespace puka {

PUKA_REGISTER(MenuCatIdle) { t.field("cycle", &MenuCatIdle::cycle).field("fps", &MenuCatIdle::fps); }

void MenuCatIdle::start() { startRoutine(idle()); }

std::string MenuCatIdle::familyOf(const std::string& picture) {
    auto cut = picture.rfind('_');
    return cut == std::string::npos ? picture : picture.substr(0, cut);
}

Routine MenuCatIdle::idle() {
    // After every update: the menu's refresh puts the chosen skin's picture on the cat each
    // frame, and the idle frame of that skin replaces it just before the frame is drawn.
    double clock = 0;
    for (;;) {
        co_await nextFrame();
        auto* sprite = gameObject().getComponent<SpriteRenderer>();
        if (!sprite || cycle.empty() || fps <= 0) continue;
        clock += engine().time().deltaTime;
        auto index = static_cast<std::size_t>(std::floor(clock * fps)) % cycle.size();
        sprite->sprite = Sprite{familyOf(sprite->sprite.name) + cycle[index]};
    }
}

}  // namespace puka
