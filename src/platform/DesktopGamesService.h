// Desktop games service: a local player kept in SQLite beside the profile (games.db). Sign-in
// succeeds unless the setting gamesSignInSucceeds is false; best scores and unlocked
// achievements are kept with their times and shown on in-game screens. Every call is
// fire-and-forget and does nothing while signed out. A file that cannot be opened leaves the
// service working in memory for this run (logged).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DesktopSqlite.h"
#include "services/GamesService.h"

namespace puka {

class Engine;

/// One achievement as the screens and listings name it.
struct AchievementInfo {
    std::string id;           // the service's identifier
    std::string name;         // code name, e.g. "achievement_use_coins"
    std::string title;        // phrase key of its row on the achievements screen
    std::string description;  // phrase key: how it is unlocked
    std::string icon;         // sprite on its medal
};

class DesktopGamesService final : public GamesService {
public:
    /// The SQL that creates its tables (saves exported and imported whole use it).
    [[nodiscard]] static const char* schema();
    static constexpr const char* kFileName = "games.db";
    static constexpr const char* kPlayerName = "Player";

    /// `dbPath` empty keeps everything in memory.
    DesktopGamesService(Engine& engine, const std::string& dbPath);

    /// The leaderboard and the ten achievements, in quest order (screens and listings).
    void setCatalog(std::string leaderboardId, std::vector<AchievementInfo> achievements);
    /// The catalog from the settings (leaderboardID, achievementIDs) or else GPGSIds.
    static std::vector<AchievementInfo> defaultAchievements(const std::vector<std::string>& configuredIds);

    void initialize(const GamesClientConfiguration& config) override;
    void setDebugLog(bool on) override { debugLog_ = on; }
    GamesService* activate() override { return this; }
    [[nodiscard]] bool isSignedIn() const override { return signedIn_; }
    void signIn(std::function<void(bool)> done) override;
    void reportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) override;
    void reportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) override;
    void showLeaderboardUI() override;
    void showAchievementsUI() override;

    struct Best {
        std::int64_t score = 0;
        std::string at;  // local time it was set
    };
    [[nodiscard]] const std::map<std::string, Best>& bestScores() const { return best_; }
    /// Unlock time by achievement identifier.
    [[nodiscard]] const std::map<std::string, std::string>& unlockedAt() const { return unlocked_; }
    /// Script forms: "ID=SCORE ..." and the unlocked achievements' names in quest order; "<none>".
    [[nodiscard]] std::string reportedScores() const;
    [[nodiscard]] std::string unlocked() const;

    /// Tries again the writes a failing disk refused (the services' pump, once a frame).
    void retryWrites();

private:
    void adoptLegacyIds();
    void load();
    void debug(const std::string& line) const;
    [[nodiscard]] std::string nowText() const;
    [[nodiscard]] std::string leaderboardBody() const;
    [[nodiscard]] std::string achievementsBody() const;

    Engine& engine_;
    void keptForLater(const char* what);
    std::unique_ptr<DesktopSqlite> db_;
    bool signedIn_ = false;
    bool debugLog_ = false;
    std::string leaderboardId_;
    std::vector<AchievementInfo> catalog_;
    std::map<std::string, Best> best_;
    std::map<std::string, std::string> unlocked_;
};

}  // namespace puka
