/*
 * Counts the remaining seconds down to zero and, until then, draws them over a dimmed screen.
 */
#include "engine/ResumeCountdown.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Camera.h"
#include "engine/Render.h"

namespace puka {

bool ResumeCountdown::advance(float dt) {
    if (left_ <= 0) return false;
    // With 0.01 left and dt 0.016 this stops at 0, and the frame still returns true.
    left_ = std::max(0.0f, left_ - dt);
    return true;
}

void ResumeCountdown::draw(RenderBackend& r) const {
    if (left_ <= 0) return;
    r.drawRect({0, 0, kScreenWidth, kScreenHeight}, {0, 0, 0, 110});
    TextStyle big;
    big.size = 160;
    big.bold = true;
    // Rounded up, so 2.1 shows 3 and the last 0.4 shows 1, not 0.
    r.drawText(std::to_string(static_cast<int>(std::ceil(left_))), big, {0, kScreenHeight / 2 - 120, kScreenWidth, 240});
}

}  // namespace puka
