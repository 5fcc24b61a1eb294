#include "app/WindowLoop.h"

#include <algorithm>
#include <chrono>

#include <SDL.h>

#include "app/Signals.h"
#include "platform/MainLoop.h"
#include "replay/ReplayMenu.h"
#include "replay/ReplayPlayer.h"

namespace puka {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kMaxPassSeconds = 0.1;   // a long hitch is played as a slow game, not a jump
constexpr int kMaxFramesPerPass = 6;      // frames made up for in one pass of the loop
constexpr unsigned kSuspendedWaitMs = 250;  // while in the background, wake rarely
constexpr int kReplayHoldFrames = 120;    // --replay shows the end of the run this long before it closes

void toggleFullscreen(App& app) {
    app.fullscreen = !app.fullscreen;
    if (app.engine->renderer()) app.engine->renderer()->invalidate();
    SDL_SetWindowFullscreen(app.window, app.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace

double WindowLoop::steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

WindowLoop::WindowLoop(App& app, Stats& stats, Clock clock)
    : app_(app), stats_(stats), clock_(std::move(clock)), pilot_(makePilot(app)), pacer_(app.engine->time().targetFrameRate),
      last_(clock_()), hold_(kReplayHoldFrames), drawEveryFrame_(app.engine->renderEveryFrame) {}

bool WindowLoop::away() const {
    // A replay may be away by its recording (a run a script played): its frames still play.
    return app_.engine->suspended() && !(app_.player && app_.player->active());
}

void WindowLoop::handleMouse(const SDL_Event& ev) {
    // A touch comes as finger events, and SDL makes mouse events of the same touch as well:
    // taken both ways one tap was two presses. Touches go by their finger events alone.
    if (ev.type == SDL_MOUSEMOTION ? ev.motion.which == SDL_TOUCH_MOUSEID : ev.button.which == SDL_TOUCH_MOUSEID) return;
    if (ev.type == SDL_MOUSEMOTION) {
        pointer_.at = Vec2{static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
        return;
    }
    if (ev.button.button != SDL_BUTTON_LEFT) return;
    pointer_.held = ev.type == SDL_MOUSEBUTTONDOWN;
    if (ev.type == SDL_MOUSEBUTTONUP) waiting_.taps.push_back({static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)});
}

void WindowLoop::handle(const SDL_Event& ev) {
    Engine& e = *app_.engine;
    switch (ev.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.renderer()) e.renderer()->invalidate();
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                bool was = e.suspended();
                setAway(app_, true);
                if (!was && e.suspended()) e.render();  // the paused veil, shown while the game waits
            }
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_RESTORED) setAway(app_, false);
            if (ev.window.event == SDL_WINDOWEVENT_LEAVE) pointer_.at.reset();
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: handleMouse(ev); break;
        case SDL_KEYDOWN:
            if (ev.key.repeat) break;
            if (ev.key.keysym.sym == SDLK_F11) toggleFullscreen(app_);
            if (ev.key.keysym.sym == SDLK_BACKSPACE) waiting_.backspace = true;
            // Named as SDL names keys ("Space", "Escape", "Up", "P"); the engine's bindings decide.
            if (const char* name = SDL_GetKeyName(ev.key.keysym.sym); name && *name) waiting_.keys.push_back(name);
            break;
        case SDL_TEXTINPUT: waiting_.typed += ev.text.text; break;
        case SDL_FINGERUP: waiting_.taps.push_back({ev.tfinger.x * 1280.0f, ev.tfinger.y * 720.0f}); break;
        case SDL_MOUSEWHEEL: waiting_.wheel += static_cast<float>(ev.wheel.y); break;
        case SDL_DROPFILE:
            // A recording dropped on the window becomes the run the ghost races.
            if (ev.drop.file) {
                if (!app_.player || !app_.player->active()) (void)ReplayMenu::raceFile(e, ev.drop.file);
                SDL_free(ev.drop.file);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(ev.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(ev.cbutton.button)))
                waiting_.keys.push_back(std::string("pad:") + name);
            break;
        default: break;
    }
}

void WindowLoop::playFrames(int due) {
    Engine& e = *app_.engine;
    ReplayPlayer* player = app_.player;
    for (int i = 0; i < due; ++i) {
        // What waited goes with the first frame of the pass; where the pointer is, with every one.
        InputFrame live = i == 0 ? std::exchange(waiting_, {}) : InputFrame{};
        live.pointer = pointer_.at;
        live.pointerHeld = pointer_.held;
        if (player) player->beginRequested(e);
        e.renderEveryFrame = drawEveryFrame_ && i == due - 1;
        if (player && player->active()) {
            timedReplayPass(e, stats_, *player, live);
            continue;
        }
        live.jumpKey = live.jumpKey || pilotInput(app_, pilot_, stats_).jumpKey;
        timedFrame(e, stats_, live);
    }
    e.renderEveryFrame = drawEveryFrame_;
    frames_ += due;
}

bool WindowLoop::pass() {
    Engine& e = *app_.engine;
    if (e.quitRequested()) return false;
    SDL_Event ev;
    if (away()) {
        // Nothing runs in the background: the game clock stands still and the CPU rests.
        if (mayWait && waitForEvent(ev, kSuspendedWaitMs)) handle(ev);
        last_ = clock_();
        pacer_.restart();
    }
    while (SDL_PollEvent(&ev)) handle(ev);
    if (quit_ || quitSignal()) return false;
    if (away()) {
        waiting_ = {};  // the game was left: nothing from before reaches it on the way back
        return true;
    }
    double now = clock_();
    owed_ += std::min(kMaxPassSeconds, now - last_);
    last_ = now;
    // The game moves in frames of exactly 1/60 s whatever the window's pace, so a run is the
    // same run however fast the machine draws it (replays rely on it).
    int due = std::min(kMaxFramesPerPass, static_cast<int>(owed_ / kFrameSeconds));
    owed_ = due == kMaxFramesPerPass ? 0 : owed_ - due * kFrameSeconds;
    playFrames(due);
    if (app_.options.frames >= 0 && frames_ >= app_.options.frames) return false;
    bool replayOnly = !app_.options.replay.empty();
    if (replayOnly && (!app_.player->active() || (app_.player->done() && (hold_ -= due) <= 0))) return false;
    if (mayWait && (paceBySleeping || e.time().frameRateCap > 0)) {  // the frame saver paces below the display's rate
        pacer_.setRate(e.time().pacedFrameRate());
        pacer_.wait();
    }
    return true;
}

void pushClick(Vec2 at) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = 1;
        ev.button.x = static_cast<Sint32>(at.x);
        ev.button.y = static_cast<Sint32>(at.y);
        SDL_PushEvent(&ev);
    }
}

void pushTouch(Vec2 at) {
    // As SDL reports a touch with its mouse emulation on: the mouse events of the touch, then
    // the finger's own.
    for (bool down : {true, false}) {
        SDL_Event mouse{};
        mouse.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        mouse.button.which = SDL_TOUCH_MOUSEID;
        mouse.button.button = SDL_BUTTON_LEFT;
        mouse.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        mouse.button.clicks = 1;
        mouse.button.x = static_cast<Sint32>(at.x);
        mouse.button.y = static_cast<Sint32>(at.y);
        SDL_PushEvent(&mouse);
        SDL_Event finger{};
        finger.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        finger.tfinger.touchId = 1;
        finger.tfinger.x = at.x / 1280.0f;
        finger.tfinger.y = at.y / 720.0f;
        finger.tfinger.pressure = down ? 1.0f : 0.0f;
        SDL_PushEvent(&finger);
    }
}

bool pushKey(const std::string& name) {
    SDL_Event ev{};
    if (name.rfind("pad:", 0) == 0) {
        SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.substr(4).c_str());
        if (b == SDL_CONTROLLER_BUTTON_INVALID) return false;
        ev.type = SDL_CONTROLLERBUTTONDOWN;
        ev.cbutton.button = static_cast<Uint8>(b);
        ev.cbutton.state = SDL_PRESSED;
    } else {
        SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
        if (k == SDLK_UNKNOWN) return false;
        ev.type = SDL_KEYDOWN;
        ev.key.state = SDL_PRESSED;
        ev.key.keysym.sym = k;
        ev.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    }
    return SDL_PushEvent(&ev) == 1;
}

}  // namespace puka
