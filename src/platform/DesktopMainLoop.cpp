/*
 * Calls frame until it returns false, then finish once, all on the caller's thread; events are
 * awaited through SDL.
 */
#include <SDL.h>

#include "platform/MainLoop.h"

namespace puka {

void runMainLoop(std::function<bool()> frame, std::function<void()> finish) {
    while (frame()) {
    }
    finish();
}

bool framesPacedByPlatform() { return false; }

bool waitForEvent(SDL_Event& event, unsigned ms) { return SDL_WaitEventTimeout(&event, static_cast<int>(ms)) != 0; }

bool platformHoldsAway() { return false; }

}  // namespace puka
