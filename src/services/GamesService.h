// The games service port: sign-in, one leaderboard and achievements. Desktop keeps a local
// player in SQLite (platform/DesktopGamesService); tests use platform/RecordingGamesService.
// Every call is fire-and-forget: completion callbacks run on the main thread, possibly before
// the call returns, and may be dropped when the service never answers.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace puka {

/// The client configuration handed to `initialize`; the default one is all the game uses.
struct GamesClientConfiguration {
    bool requestEmail = false;
    bool requestServerAuthCode = false;
};

class GamesService {
public:
    virtual ~GamesService() = default;

    virtual void initialize(const GamesClientConfiguration& config) = 0;
    /// Switches the service's own diagnostic lines into the debug log.
    virtual void setDebugLog(bool on) = 0;
    /// Makes this the active social platform and returns the platform object (kept for the run).
    virtual GamesService* activate() = 0;

    [[nodiscard]] virtual bool isSignedIn() const = 0;
    /// Signs the local player in; `done(success)` runs once with the outcome.
    virtual void signIn(std::function<void(bool success)> done) = 0;
    /// Reports a score (whole units, 64-bit) to a leaderboard; ignored while signed out.
    virtual void reportScore(std::int64_t score, const std::string& leaderboardId,
                             std::function<void(bool success)> done) = 0;
    /// Reports achievement progress in percent (100 unlocks); ignored while signed out.
    virtual void reportProgress(const std::string& achievementId, double percent,
                                std::function<void(bool success)> done) = 0;
    /// Opens the service's screen over all leaderboards / all achievements.
    virtual void showLeaderboardUI() = 0;
    virtual void showAchievementsUI() = 0;
};

}  // namespace puka
