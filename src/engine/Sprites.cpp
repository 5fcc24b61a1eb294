/*
 * Advances a frame animation by game time and writes the current frame into the SpriteRenderer of
 * the same object.
 */
#include "engine/Sprites.h"

#include <cmath>

#include "engine/Engine.h"

namespace puka {

void SpriteAnimation::update() {
    if (!playing || frames.empty() || fps <= 0) return;
    auto* sr = gameObject().getComponent<SpriteRenderer>();
    if (!sr) return;
    clock_ += engine().time().deltaTime;
    // With 4 frames at 10 fps, a clock of 0.55 gives floor(5.5) = 5, and 5 % 4 shows frame 1.
    auto index = static_cast<std::size_t>(std::floor(clock_ * fps)) % frames.size();
    sr->sprite = frames[index];
}

}  // namespace puka
