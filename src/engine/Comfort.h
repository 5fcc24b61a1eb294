// How the player asked the game to behave, for whatever draws or moves (set at boot from the
// profile and by the comfort page; the browser page sets the touch size).
#pragma once

namespace puka {

struct Comfort {
    /// Panels open without their pop, background layers drift slower.
    bool reducedMotion = false;
    /// The smallest touch target, in logical pixels each way (0: none, as for a mouse). A tap
    /// that hits no button goes to the nearest button drawn above what it hit whose rectangle,
    /// grown to this size around its centre, holds it: a finger reaches a small button.
    float minTouchTarget = 0;
};

}  // namespace puka
