// The browser's side of the frame loop: frames come from the page's animation frames, and after
// each one the profile folder goes to IndexedDB if anything in it changed.
#include <emscripten.h>

#include <SDL.h>

#include "platform/MainLoop.h"
#include "platform/WebPage.h"

namespace puka {

namespace {

std::function<bool()> gFrame;
std::function<void()> gFinish;

void step() {
    if (gFrame()) {
        webAfterFrame();
        return;
    }
    emscripten_cancel_main_loop();
    gFinish();
    webAfterFrame();
    webShowStopped();
}

}  // namespace

void runMainLoop(std::function<bool()> frame, std::function<void()> finish) {
    gFrame = std::move(frame);
    gFinish = std::move(finish);
    // 0 frames per second means "on each animation frame": in step with the display, and none
    // at all while the tab is hidden. The last argument hands the stack back to the page.
    emscripten_set_main_loop(step, 0, 1);
}

bool framesPacedByPlatform() { return true; }

bool waitForEvent(SDL_Event& event, unsigned) { return SDL_PollEvent(&event) != 0; }

}  // namespace puka
