#include "app/Run.h"

#include <algorithm>
#include <cstring>
#include <chrono>
#include <climits>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include <SDL.h>

#include "app/Autoplay.h"
#include "app/FramePacer.h"
#include "app/ScriptRunner.h"
#include "replay/ReplayMenu.h"
#include "replay/ReplayPlayer.h"
#include "app/Signals.h"
#include "engine/Physics.h"
#include "platform/MainLoop.h"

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

/// Where the mouse is and whether its button is down; it outlives each frame's input.
struct Pointer {
    std::optional<Vec2> at;
    bool held = false;
};

void toggleFullscreen(App& app) {
    app.fullscreen = !app.fullscreen;
    if (app.engine->renderer()) app.engine->renderer()->invalidate();
    SDL_SetWindowFullscreen(app.window, app.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void handleEvent(App& app, const SDL_Event& ev, WindowInput& in, Pointer& pointer) {
    Engine& e = *app.engine;
    switch (ev.type) {
        case SDL_QUIT: in.quit = true; break;
        case SDL_WINDOWEVENT:
            if (e.renderer()) e.renderer()->invalidate();
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                bool was = e.suspended();
                setAway(app, true);
                if (!was && e.suspended()) e.render();  // the paused veil, shown while the game waits
            }
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_RESTORED) setAway(app, false);
            if (ev.window.event == SDL_WINDOWEVENT_LEAVE) pointer.at.reset();
            break;
        case SDL_MOUSEMOTION:
            pointer.at = Vec2{static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT) pointer.held = true;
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
            if (ev.button.button == SDL_BUTTON_LEFT) pointer.held = false;
            if (ev.button.button == SDL_BUTTON_LEFT)
                in.frame.taps.push_back({static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)});
            break;
        case SDL_FINGERUP:
            in.frame.taps.push_back({ev.tfinger.x * 1280.0f, ev.tfinger.y * 720.0f});
            break;
        case SDL_MOUSEWHEEL: in.frame.wheel += static_cast<float>(ev.wheel.y); break;
        case SDL_DROPFILE:
            // A recording dropped on the window becomes the run the ghost races.
            if (ev.drop.file) {
                if (!app.player || !app.player->active()) (void)ReplayMenu::raceFile(e, ev.drop.file);
                SDL_free(ev.drop.file);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(ev.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(ev.cbutton.button)))
                in.frame.keys.push_back(std::string("pad:") + name);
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

/// Whether a run is moving: the cat is free and the game clock goes. A finished run (the game
/// over panel up, the cat still) or a lesson holding the cat costs less and is not play.
bool runMoving(Engine& e) {
    if (e.time().deltaTime <= 0) return false;
    GameObject* cat = e.findWithTagThisFrame("Player");
    auto* body = cat ? cat->getComponent<Rigidbody2D>() : nullptr;
    return body && !body->freezePositionX && body->velocity().x > 0.01f;
}

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

/// The pilot's input for this frame (timed apart from the game's own frame), or none.
InputFrame pilotInput(App& app, Autoplay& pilot, Stats& stats) {
    if (!app.options.autoplay) return {};
    auto t0 = Clock::now();
    InputFrame in = pilot.decide(*app.engine);
    stats.pilot(secondsSince(t0));
    return in;
}

/// One frame of the game made by `play` (a live frame or a replayed one), timed, and what it
/// showed; false when `play` made none.
template <class Play>
bool timedFrame(Engine& e, Stats& stats, Play&& play) {
    auto t0 = Clock::now();
    if (!play()) return false;
    double spent = secondsSince(t0);
    stats.frame(e.liveObjectCount(), spent, runMoving(e));
    if (e.renderer() && e.renderer()->showsPicture()) stats.pictureShown();
    return true;
}

void timedFrame(Engine& e, Stats& stats, float dt, const InputFrame& in) {
    timedFrame(e, stats, [&] { return e.frame(dt, in), true; });
}

/// One pass of the replay viewer, its recorded frames counted like live ones (a pass plays
/// none while paused, up to its speed otherwise).
void timedReplayPass(Engine& e, Stats& stats, ReplayPlayer& player, const InputFrame& live) {
    auto t0 = Clock::now();
    std::uint32_t before = player.framesPlayed();
    player.tick(e, live);
    std::uint32_t after = player.framesPlayed();
    std::uint32_t played = after >= before ? after - before : after;  // played again from its start
    double spent = secondsSince(t0);
    for (std::uint32_t i = 0; i < played; ++i) stats.frame(e.liveObjectCount(), spent / played, runMoving(e));
    if (played > 0 && e.renderer() && e.renderer()->showsPicture()) stats.pictureShown();
}

}  // namespace

int runWindowed(App& app, Stats& stats) {
    Engine& e = *app.engine;
    ReplayPlayer* player = app.player;
    bool replayOnly = !app.options.replay.empty();
    SDL_StartTextInput();
    // A GPU renderer that waits for the display's refresh paces the frames itself, and so do the
    // browser's animation frames. SDL's software renderer reports vsync too, but only imitates it
    // at the display's rate, which a virtual display reports as 0: frames then ran unpaced,
    // thousands a second.
    SDL_RendererInfo info{};
    bool vsync = framesPacedByPlatform() ||
                 (SDL_GetRendererInfo(app.sdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
                  (info.flags & SDL_RENDERER_ACCELERATED));
    bool drawEveryFrame = e.renderEveryFrame;
    // Shared by the passes: in the browser they are called from the page after this returns.
    struct Loop {
        Loop(App& app, int rate) : pilot(makePilot(app)), pacer(rate) {}
        Autoplay pilot;
        FramePacer pacer;
        Clock::time_point last = Clock::now();
        long frames = 0;
        double owed = 0;  // real time not yet played, s
        int hold = kReplayHoldFrames;
        Pointer pointer;
    };
    auto loop = std::make_shared<Loop>(app, e.time().targetFrameRate);
    auto pass = [&app, &e, &stats, loop, player, replayOnly, vsync, drawEveryFrame]() -> bool {
        if (e.quitRequested()) return false;
        WindowInput in;
        SDL_Event ev;
        // A replay may be away by its recording (a run a script played): its frames still play.
        auto away = [&e, player] { return e.suspended() && !(player && player->active()); };
        if (away()) {
            // Nothing runs in the background: the game clock stands still and the CPU rests.
            if (waitForEvent(ev, kSuspendedWaitMs)) handleEvent(app, ev, in, loop->pointer);
            loop->last = Clock::now();
            loop->pacer.restart();
        }
        while (SDL_PollEvent(&ev)) handleEvent(app, ev, in, loop->pointer);
        in.frame.pointer = loop->pointer.at;
        in.frame.pointerHeld = loop->pointer.held;
        if (in.quit || quitSignal()) return false;
        if (away()) return true;
        auto now = Clock::now();
        loop->owed += std::min(kMaxFrameSeconds, static_cast<float>(std::chrono::duration<double>(now - loop->last).count()));
        loop->last = now;
        // The game moves in frames of exactly 1/60 s whatever the window's pace, so a run is the
        // same run however fast the machine draws it (replays rely on it).
        int due = std::min(kMaxFramesPerPass, static_cast<int>(loop->owed / kFrameSeconds));
        loop->owed = due == kMaxFramesPerPass ? 0 : loop->owed - due * kFrameSeconds;
        for (int i = 0; i < due; ++i) {
            // Keys and taps go with the first frame of the pass; where the pointer is, with every one.
            InputFrame live = i == 0 ? in.frame : InputFrame{.pointer = in.frame.pointer, .pointerHeld = in.frame.pointerHeld};
            if (player) player->beginRequested(e);
            e.renderEveryFrame = drawEveryFrame && i == due - 1;
            if (player && player->active()) {
                timedReplayPass(e, stats, *player, live);
                continue;
            }
            live.jumpKey = live.jumpKey || pilotInput(app, loop->pilot, stats).jumpKey;
            timedFrame(e, stats, kFrame, live);
        }
        e.renderEveryFrame = drawEveryFrame;
        loop->frames += due;
        if (app.options.frames >= 0 && loop->frames >= app.options.frames) return false;
        if (replayOnly && (!player->active() || (player->done() && (loop->hold -= due) <= 0))) return false;
        // Pace to the target rate when vsync does not (software renderer, some drivers).
        if (!vsync || e.time().frameRateCap > 0) {  // the frame saver paces below the display's rate
            loop->pacer.setRate(e.time().pacedFrameRate());
            loop->pacer.wait();
        }
        return true;
    };
    runMainLoop(pass, [&app] { closeSaving(app); });
    return 0;
}

int runHeadless(App& app, Stats& stats) {
    Engine& e = *app.engine;
    Autoplay pilot = makePilot(app);
    ReplayPlayer* player = app.player && app.player->active() ? app.player : nullptr;
    long limit = app.options.frames >= 0 ? app.options.frames : player ? LONG_MAX : 60L * 60 * 10;
    for (long i = 0; i < limit && !e.quitRequested() && !quitSignal(); ++i) {
        // Replayed frames are timed like live ones, so the two can be compared.
        if (player && !timedFrame(e, stats, [&] { return player->step(e); })) break;
        if (!player) timedFrame(e, stats, kFrame, pilotInput(app, pilot, stats));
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
