#include "app/Run.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include <SDL.h>

#include "app/Autoplay.h"
#include "app/ScriptRunner.h"

namespace puka {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMaxFrameSeconds = 0.1f;  // a long hitch is played as a slow frame, not a jump
constexpr Uint32 kSuspendedWaitMs = 250;  // while in the background, wake rarely

struct WindowInput {
    InputFrame frame;
    bool quit = false;
};

void toggleFullscreen(App& app) {
    app.fullscreen = !app.fullscreen;
    if (app.engine->renderer()) app.engine->renderer()->invalidate();
    SDL_SetWindowFullscreen(app.window, app.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void handleEvent(App& app, const SDL_Event& ev, WindowInput& in) {
    Engine& e = *app.engine;
    switch (ev.type) {
        case SDL_QUIT: in.quit = true; break;
        case SDL_WINDOWEVENT:
            if (e.renderer()) e.renderer()->invalidate();
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) e.setSuspended(true);
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_RESTORED) e.setSuspended(false);
            break;
        case SDL_KEYDOWN:
            if (ev.key.repeat) break;
            if (ev.key.keysym.sym == SDLK_F11) toggleFullscreen(app);
            if (ev.key.keysym.sym == SDLK_BACKSPACE) in.frame.backspace = true;
            // Named as SDL names keys ("Space", "Escape", "Up", "P"); the engine's bindings decide.
            if (const char* name = SDL_GetKeyName(ev.key.keysym.sym); name && *name) in.frame.keys.push_back(name);
            break;
        case SDL_TEXTINPUT: in.frame.typed += ev.text.text; break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT)
                in.frame.taps.push_back({static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)});
            break;
        case SDL_FINGERUP:
            in.frame.taps.push_back({ev.tfinger.x * 1280.0f, ev.tfinger.y * 720.0f});
            break;
        case SDL_MOUSEWHEEL: in.frame.wheel += static_cast<float>(ev.wheel.y); break;
        case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(ev.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(ev.cbutton.button)))
                in.frame.keys.push_back(std::string("pad:") + name);
            break;
        default: break;
    }
}

}  // namespace

int runWindowed(App& app, Stats& stats) {
    Engine& e = *app.engine;
    Autoplay pilot(true);
    SDL_StartTextInput();
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    long frames = 0;
    while (!e.quitRequested()) {
        WindowInput in;
        SDL_Event ev;
        if (e.suspended()) {
            // Nothing runs in the background: the game clock stands still and the CPU rests.
            if (SDL_WaitEventTimeout(&ev, kSuspendedWaitMs)) handleEvent(app, ev, in);
            last = SDL_GetPerformanceCounter();
        }
        while (SDL_PollEvent(&ev)) handleEvent(app, ev, in);
        if (in.quit) break;
        if (e.suspended()) continue;
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = std::min(kMaxFrameSeconds, static_cast<float>(now - last) / static_cast<float>(freq));
        last = now;
        if (app.options.autoplay) {
            InputFrame auto_ = pilot.decide(e);
            in.frame.jumpKey = in.frame.jumpKey || auto_.jumpKey;
        }
        e.frame(dt, in.frame);
        stats.frame(e.liveObjectCount(), static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq));
        if (app.options.frames >= 0 && ++frames >= app.options.frames) break;
        // Pace to the target rate when vsync does not (software renderer, some drivers).
        Uint64 spent = SDL_GetPerformanceCounter() - now;
        double target = 1.0 / std::max(1, e.time().pacedFrameRate());
        double left = target - static_cast<double>(spent) / static_cast<double>(freq);
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
    }
    e.setSuspended(true);  // commits the store like a trip to the background
    return 0;
}

int runHeadless(App& app, Stats& stats) {
    Engine& e = *app.engine;
    Autoplay pilot(true);
    long limit = app.options.frames >= 0 ? app.options.frames : 60L * 60 * 10;
    for (long i = 0; i < limit && !e.quitRequested(); ++i) {
        InputFrame in = app.options.autoplay ? pilot.decide(e) : InputFrame{};
        auto t0 = std::chrono::steady_clock::now();
        e.frame(kFrame, in);
        stats.frame(e.liveObjectCount(), std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    e.setSuspended(true);
    return 0;
}

int runScript(App& app, Stats& stats) {
    std::ifstream in(app.options.script, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read script " << app.options.script << "\n";
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    ScriptRunner runner(app, std::cout);
    int code = runner.run(parseScript(ss.str()), std::cerr);
    for (long i = 0; i < runner.framesRun(); ++i) stats.frame(app.engine->liveObjectCount());
    app.engine->setSuspended(true);
    return code;
}

}  // namespace puka
