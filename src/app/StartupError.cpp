#include "app/StartupError.h"

#include <unistd.h>

#include <iostream>

#include <SDL.h>

#include "app/Signals.h"

namespace puka {

namespace {

/// Sessions a person started to play: scripts, headless runs and file transfers are tools,
/// and their callers read standard error.
[[maybe_unused]] bool playerStart(const Options& o) { return !o.headless && o.script.empty(); }

}  // namespace

void reportStartupError([[maybe_unused]] const Options& options, const std::string& message) {
    std::cerr << "puka: " << message << "\n";
#ifndef __EMSCRIPTEN__
    if (!playerStart(options) || ::isatty(STDERR_FILENO)) return;
    // A session ending (or a kill from a terminal) while the box waits ends the game, box and all.
    releaseQuitSignals();
    std::string text = "Puka could not start.\n\n" + message;
    // Without any display the box cannot show either; standard error is all there is.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Puka", text.c_str(), nullptr) != 0)
        std::cerr << "puka: no message box either: " << SDL_GetError() << "\n";
#endif
}

}  // namespace puka
