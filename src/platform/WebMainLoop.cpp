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

bool gRunning = false;

// The last commit and write, after which no frame runs again.
void stop() {
    gRunning = false;
    emscripten_cancel_main_loop();
    gFinish();
    webAfterFrame();
}

void step() {
    if (gFrame()) {
        webAfterFrame();
        return;
    }
    stop();
    webShowStopped();
}

}  // namespace

void runMainLoop(std::function<bool()> frame, std::function<void()> finish) {
    gFrame = std::move(frame);
    gFinish = std::move(finish);
    gRunning = true;
    // 0 frames per second means "on each animation frame": in step with the display, and none
    // at all while the tab is hidden. The last argument hands the stack back to the page.
    emscripten_set_main_loop(step, 0, 1);
}

bool framesPacedByPlatform() { return true; }

bool waitForEvent(SDL_Event& event, unsigned) { return SDL_PollEvent(&event) != 0; }

bool platformHoldsAway() { return webPageAway(); }

}  // namespace puka

/// The page stops the game between two frames (another tab took the profile over): the store is
/// committed and written as on quitting, and no frame runs again. The page says why.
extern "C" EMSCRIPTEN_KEEPALIVE void puka_page_stop() {
    if (puka::gRunning) puka::stop();
}
