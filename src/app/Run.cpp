#include "app/Run.h"

#include <algorithm>
#include <cstring>
#include <chrono>
#include <climits>
#include <fstream>
#include <iostream>
#include <sstream>

#include <SDL.h>

#include "app/Autoplay.h"
#include "app/ScriptRunner.h"
#include "replay/ReplayPlayer.h"
#include "app/Signals.h"

namespace puka {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kMaxFrameSeconds = 0.1f;  // a long hitch is played as a slow game, not a jump
constexpr int kMaxFramesPerPass = 6;      // frames made up for in one pass of the loop
constexpr Uint32 kSuspendedWaitMs = 250;  // while in the background, wake rarely
constexpr int kReplayHoldFrames = 120;    // --replay shows the end of the run this long before it closes
constexpr double kCloseNoticeSeconds = 5.0;  // the unsaved-progress notice stays this long on close
constexpr Uint32 kCloseRetryMs = 500;         // and the save is tried again this often meanwhile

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
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                // A replay must play every frame as recorded: it pauses instead of going away.
                if (app.player && app.player->active()) app.player->pause();
                else e.setSuspended(true);
            }
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_RESTORED) e.setSuspended(false);
            break;
        case SDL_KEYDOWN:
            if (ev.key.repeat) break;
            if (ev.key.keysym.sym == SDLK_SPACE) in.frame.jumpKey = true;
            if (ev.key.keysym.sym == SDLK_ESCAPE) in.frame.pauseKey = true;
            if (ev.key.keysym.sym == SDLK_F11) toggleFullscreen(app);
            if (ev.key.keysym.sym == SDLK_BACKSPACE) in.frame.backspace = true;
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
            if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_A) in.frame.jumpKey = true;
            if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_START) in.frame.pauseKey = true;
            break;
        default: break;
    }
}

Autoplay makePilot(App& app) {
    Autoplay pilot(true);
    pilot.setMisses(app.engine->settings().getNumber("autoplayMissChance", 0), app.options.seed);
    return pilot;
}

void logQuitSignal(Engine& e) {
    if (int sig = quitSignal()) e.log().info(std::string("quit on signal ") + std::to_string(sig) + " (" + strsignal(sig) + ")");
}

// Tries the failed save again while the notice is on screen, so a disk freed meanwhile still
// gets the progress; a window keeps drawing for that time, so the player reads why.
void tellUnsavedOnClose(App& app) {
    Engine& e = *app.engine;
    std::string text = e.localization().get("SAVE_FAILED_ON_CLOSE");
    std::cerr << "puka: " << text << "\n";
    e.log().error("closing with unsaved progress");
    if (!app.window) return;
    e.setSaveNotice(text);
    Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    while (static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq) < kCloseNoticeSeconds) {
        e.render();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
        SDL_Delay(kCloseRetryMs);
        if (e.commitPrefsNow()) return;
        e.setSaveNotice(text);
    }
}

void closeSaving(App& app) {
    Engine& e = *app.engine;
    logQuitSignal(e);
    e.setSuspended(true);  // commits the store like a trip to the background
    if (e.saveFailing() && !e.commitPrefsNow()) tellUnsavedOnClose(app);
}

}  // namespace

int runWindowed(App& app, Stats& stats) {
    Engine& e = *app.engine;
    ReplayPlayer* player = app.player;
    bool replayOnly = !app.options.replay.empty();
    Autoplay pilot = makePilot(app);
    SDL_StartTextInput();
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    long frames = 0;
    double owed = 0;  // real time not yet played, s
    int hold = kReplayHoldFrames;
    bool drawEveryFrame = e.renderEveryFrame;
    while (!e.quitRequested()) {
        WindowInput in;
        SDL_Event ev;
        if (e.suspended()) {
            // Nothing runs in the background: the game clock stands still and the CPU rests.
            if (SDL_WaitEventTimeout(&ev, kSuspendedWaitMs)) handleEvent(app, ev, in);
            last = SDL_GetPerformanceCounter();
        }
        while (SDL_PollEvent(&ev)) handleEvent(app, ev, in);
        if (in.quit || quitSignal()) break;
        if (e.suspended()) continue;
        Uint64 now = SDL_GetPerformanceCounter();
        owed += std::min(kMaxFrameSeconds, static_cast<float>(now - last) / static_cast<float>(freq));
        last = now;
        // The game moves in frames of exactly 1/60 s whatever the window's pace, so a run is the
        // same run however fast the machine draws it (replays rely on it).
        int due = std::min(kMaxFramesPerPass, static_cast<int>(owed / kFrameSeconds));
        owed = due == kMaxFramesPerPass ? 0 : owed - due * kFrameSeconds;
        for (int i = 0; i < due; ++i) {
            InputFrame live = i == 0 ? in.frame : InputFrame{};
            if (player) player->beginRequested(e);
            e.renderEveryFrame = drawEveryFrame && i == due - 1;
            if (player && player->active()) {
                player->tick(e, live);
                continue;
            }
            if (app.options.autoplay) live.jumpKey = live.jumpKey || pilot.decide(e).jumpKey;
            e.frame(kFrame, live);
        }
        e.renderEveryFrame = drawEveryFrame;
        if (due > 0) {
            stats.frame(e.liveObjectCount(), static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq));
            frames += due;
        }
        if (app.options.frames >= 0 && frames >= app.options.frames) break;
        if (replayOnly && (!player->active() || (player->done() && (hold -= due) <= 0))) break;
        // Pace to the target rate when vsync does not (software renderer, some drivers).
        Uint64 spent = SDL_GetPerformanceCounter() - now;
        double target = 1.0 / std::max(1, e.time().targetFrameRate);
        double left = target - static_cast<double>(spent) / static_cast<double>(freq);
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
    }
    closeSaving(app);
    return 0;
}

int runHeadless(App& app, Stats& stats) {
    Engine& e = *app.engine;
    Autoplay pilot = makePilot(app);
    ReplayPlayer* player = app.player && app.player->active() ? app.player : nullptr;
    long limit = app.options.frames >= 0 ? app.options.frames : player ? LONG_MAX : 60L * 60 * 10;
    for (long i = 0; i < limit && !e.quitRequested() && !quitSignal(); ++i) {
        if (player && player->done()) break;
        InputFrame in = app.options.autoplay && !player ? pilot.decide(e) : InputFrame{};
        auto t0 = std::chrono::steady_clock::now();
        if (player) player->step(e);
        else e.frame(kFrame, in);
        stats.frame(e.liveObjectCount(), std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    closeSaving(app);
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
    closeSaving(app);
    return code;
}

}  // namespace puka
