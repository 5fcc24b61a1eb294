#include "app/Run.h"

#include <algorithm>
#include <cstring>
#include <chrono>
#include <climits>
#include <fstream>
#include <iostream>
#include <sstream>

#include <SDL.h>

#include "app/ScriptRunner.h"
#include "app/Signals.h"
#include "app/WindowLoop.h"
#include "replay/ReplayPlayer.h"
#include "engine/Physics.h"
#include "platform/MainLoop.h"

namespace puka {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kCloseNoticeSeconds = 5.0;  // the unsaved-progress notice stays this long on close
constexpr Uint32 kCloseRetryMs = 500;         // and the save is tried again this often meanwhile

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
    e.service<Banners>().setSaveNotice(text);
    Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    while (static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq) < kCloseNoticeSeconds) {
        e.render();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
        SDL_Delay(kCloseRetryMs);
        if (e.commitPrefsNow()) return;
        e.service<Banners>().setSaveNotice(text);
    }
}

void closeSaving(App& app) {
    Engine& e = *app.engine;
    logQuitSignal(e);
    e.setSuspended(true);  // commits the store like a trip to the background
    if (e.service<StoreCommits>().failing() && !e.commitPrefsNow()) tellUnsavedOnClose(app);
    // A session that ends with its progress lost must not look like one that ended well to
    // whatever started it (a launcher, a script, a test).
    app.closedUnsaved = e.service<StoreCommits>().failing();
}

/// The session's own exit code, or kExitUnsaved when it ended well but without saving.
int exitCode(const App& app, int code) { return code == 0 && app.closedUnsaved ? kExitUnsaved : code; }

}  // namespace

Autoplay makePilot(App& app) {
    Autoplay pilot(true);
    pilot.setMisses(app.engine->settings().getNumber("autoplayMissChance", 0), app.options.seed);
    return pilot;
}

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

/// One frame of the game made by `play` (a live frame or a replayed one), timed, and what it
/// showed; false when `play` made none.
template <class Play>
bool timedPlay(Engine& e, Stats& stats, Play&& play) {
    auto t0 = Clock::now();
    if (!play()) return false;
    double spent = secondsSince(t0);
    stats.frame(e.liveObjectCount(), spent, runMoving(e));
    if (e.renderer() && e.renderer()->showsPicture()) stats.pictureShown();
    return true;
}

}  // namespace

InputFrame pilotInput(App& app, Autoplay& pilot, Stats& stats) {
    if (!app.options.autoplay) return {};
    auto t0 = Clock::now();
    InputFrame in = pilot.decide(*app.engine);
    stats.pilot(secondsSince(t0));
    return in;
}

void timedFrame(Engine& e, Stats& stats, const InputFrame& in) {
    timedPlay(e, stats, [&] { return e.frame(kFrame, in), true; });
}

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

int runWindowed(App& app, Stats& stats) {
    SDL_StartTextInput();
    // In the browser the passes are called from the page after this returns.
    auto loop = std::make_shared<WindowLoop>(app, stats);
    // A GPU renderer that waits for the display's refresh paces the frames itself, and so do the
    // browser's animation frames. SDL's software renderer reports vsync too, but only imitates it
    // at the display's rate, which a virtual display reports as 0: frames then ran unpaced,
    // thousands a second.
    SDL_RendererInfo info{};
    bool vsync = framesPacedByPlatform() ||
                 (SDL_GetRendererInfo(app.sdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
                  (info.flags & SDL_RENDERER_ACCELERATED));
    loop->paceBySleeping = !vsync;
    runMainLoop([loop] { return loop->pass(); }, [&app] { closeSaving(app); });
    return exitCode(app, 0);
}

int runHeadless(App& app, Stats& stats) {
    Engine& e = *app.engine;
    Autoplay pilot = makePilot(app);
    ReplayPlayer* player = app.player && app.player->active() ? app.player : nullptr;
    long limit = app.options.frames >= 0 ? app.options.frames : player ? LONG_MAX : 60L * 60 * 10;
    for (long i = 0; i < limit && !e.quitRequested() && !quitSignal(); ++i) {
        // Replayed frames are timed like live ones, so the two can be compared.
        if (player && !timedPlay(e, stats, [&] { return player->step(e); })) break;
        if (!player) timedFrame(e, stats, pilotInput(app, pilot, stats));
    }
    closeSaving(app);
    return exitCode(app, 0);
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
    return exitCode(app, code);
}

}  // namespace puka
