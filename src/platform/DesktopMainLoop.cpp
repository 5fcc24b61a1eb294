#include <SDL.h>

#include "platform/MainLoop.h"

namespace puka {

void runMainLoop(std::function<bool()> frame, std::function<void()> finish) {
    while (frame()) {
    }
    finish();
}

void restBeforeNextFrame(double seconds) {
    if (seconds > 0.002) SDL_Delay(static_cast<Uint32>((seconds - 0.001) * 1000));
}

bool waitForEvent(SDL_Event& event, unsigned ms) { return SDL_WaitEventTimeout(&event, static_cast<int>(ms)) != 0; }

}  // namespace puka
