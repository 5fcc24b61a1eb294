// The application: the engine plus the platform pieces chosen for this run (window or
// headless surface, real or recorded audio, real or scripted clock), and the hooks that let
// scripts reach the platform services.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/Engine.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace puka {

class ReplayLibrary;
class ReplayPlayer;
class ReplayRecorder;

/// What scripts and the stats line need from the game's platform services.
struct ScriptHooks {
    std::function<void(const std::string& outcome)> adsOutcome;  // "earn", "skip", "none"
    std::function<std::string()> notifications;
    std::function<std::string()> leaderboard;
    std::function<std::string()> achievements;
    std::function<std::string()> timers;  // reminders handed to the user scheduler (its double)
};

class App {
public:
    Options options;
    std::unique_ptr<Engine> engine;
    ScriptHooks hooks;
    std::string dataDir, cacheDir;
    /// Services created at boot that must live as long as the engine.
    std::vector<std::shared_ptr<void>> owned;
    template <class T>
    T* own(std::shared_ptr<T> p) {
        owned.push_back(p);
        return p.get();
    }

    App() = default;
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Platform handles (null when not in use).
    /// Run once when the game ends normally, after its last frame (reminders handed over).
    std::vector<std::function<void()>> atExit;

    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    SDL_Surface* surface = nullptr;
    FakeClock* scriptedClock = nullptr;
    bool fullscreen = false;
    /// Set when the session ends with progress the store would not take (a disk that stayed
    /// full): the program then exits with kExitUnsaved instead of 0.
    bool closedUnsaved = false;
    /// When boot put the first picture on screen (the splash), if it did.
    std::optional<std::chrono::steady_clock::time_point> firstPictureAt;

    // Replays (owned through `owned`): kept in the data folder, recorded as runs are played,
    // played back by --replay and by the watch buttons.
    ReplayLibrary* replays = nullptr;
    ReplayRecorder* recorder = nullptr;
    ReplayPlayer* player = nullptr;
    /// A data folder made for this session alone (--replay), removed when the App goes.
    std::string privateDataDir;
};

/// The exit code of a session whose last progress could not be saved (documented in the README).
inline constexpr int kExitUnsaved = 4;

/// Builds the application: settings, data folder and lock, store, log, services, window or
/// headless surface. The error is a message for the player (printed, exit code 1).
Result<std::unique_ptr<App>> boot(const Options& options);

/// Registers the game's platform services (desktop implementations) with the engine and fills
/// the script hooks. Each service's developer adds its lines here.
void registerGameServices(App& app);

/// The replay library, recorder and player, registered with the engine (Replays.cpp).
void registerReplays(App& app);

/// The game goes to the background (focus lost, minimised) or comes back, from the window or a
/// script. While a replay is watched, going away pauses the viewer instead and coming back does
/// nothing: a replay must play every frame as recorded, with the run's own trips away and none
/// of the watcher's (nor a resume countdown after one).
void setAway(App& app, bool away);

}  // namespace puka
