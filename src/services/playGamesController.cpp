/*
 * Signs the local player in and passes scores, achievement unlocks and screen requests to the
 * games service. awake() fills in the identifiers, then start() activates the service and begins
 * the sign-in. The activated service is kept in the static platform pointer, which signedIn()
 * checks before each later call. Until sign-in succeeds those calls are dropped, not queued.
 */
#include "services/playGamesController.h"

#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "services/GPGSIds.h"

namespace puka {

namespace {
constexpr double kUnlockedPercent = 100.0;  // progress that unlocks an achievement
constexpr int kAchievementCount = 10;
}  // namespace

Weak<playGamesController> playGamesController::_instance;
GamesService* playGamesController::platform = nullptr;

PUKA_REGISTER(playGamesController) {
    t.field("leaderboardID", &playGamesController::leaderboardID)
        .field("achievementID", &playGamesController::achievementID)
        .field("achievementID1", &playGamesController::achievementID1)
        .field("achievementID2", &playGamesController::achievementID2)
        .field("achievementID3", &playGamesController::achievementID3)
        .field("achievementID4", &playGamesController::achievementID4)
        .field("achievementID5", &playGamesController::achievementID5)
        .field("achievementID6", &playGamesController::achievementID6)
        .field("achievementID7", &playGamesController::achievementID7)
        .field("achievementID8", &playGamesController::achievementID8)
        .field("achievementID9", &playGamesController::achievementID9);
    t.method("ShowLeaderboard", &playGamesController::ShowLeaderboard)
        .method("ShowAchievements", &playGamesController::ShowAchievements)
        .method("UnlockAchieveCoins", &playGamesController::UnlockAchieveCoins)
        .method("UnlockAchieveDiamond", &playGamesController::UnlockAchieveDiamond)
        .method("UnlockAchieveSpin", &playGamesController::UnlockAchieveSpin)
        .method("UnlockAchieveBox", &playGamesController::UnlockAchieveBox)
        .method("UnlockAchieveEnergy", &playGamesController::UnlockAchieveEnergy)
        .method("UnlockAchieveHeart", &playGamesController::UnlockAchieveHeart)
        .method("UnlockAchieveShield", &playGamesController::UnlockAchieveShield)
        .method("UnlockAchieveMagnet", &playGamesController::UnlockAchieveMagnet)
        .method("UnlockAchieveGunner", &playGamesController::UnlockAchieveGunner)
        .method("UnlockAchieveSupport", &playGamesController::UnlockAchieveSupport);
    t.onReset([] {
        playGamesController::_instance = nullptr;
        // Cleared together with the instance, so the next start() runs initialize and activate
        // again instead of using the earlier pointer.
        playGamesController::platform = nullptr;
    });
}

void playGamesController::awake() {
    if (surviveAsSingle(_instance)) configureIds();  // a later copy must not sign in again
}

void playGamesController::start() {
    // Repeats the single-instance test of awake(), so a copy whose start() still runs leaves
    // before it touches the service.
    if (_instance.get() != this) return;
    GamesService* service = engine().services().find<GamesService>();
    if (!service) return;  // no games service on this build: every call stays a no-op
    // The pointer is static, so a start() that finds it already set skips the setup and goes
    // straight to signIn.
    if (!platform) {
        service->initialize(GamesClientConfiguration{});
        service->setDebugLog(true);
        platform = service->activate();
    }
    // activate() may have returned null, and signIn below would then be called through a null
    // pointer.
    if (!platform) return;
    // The callback may outlive this object (a real service answers later), so it only logs.
    Log* log = &engine().log();
    platform->signIn([log](bool success) { log->info(success ? "Logged in successfully" : "Login Failed"); });
}

void playGamesController::configureIds() {
    // Scene values win, then the build settings, then the identifiers compiled into GPGSIds.
    const Settings& s = engine().settings();
    if (leaderboardID.empty()) leaderboardID = s.getString("leaderboardID", GPGSIds::leaderboard_puka_leaderboard);
    std::vector<std::string> configured = s.getStringList("achievementIDs");
    // Pointers to the fields themselves, so the loop writes straight into them. The order must
    // match GPGSIds::achievements and the achievementIDs setting, since one index serves all
    // three.
    std::string* ids[kAchievementCount] = {&achievementID,  &achievementID1, &achievementID2, &achievementID3,
                                           &achievementID4, &achievementID5, &achievementID6, &achievementID7,
                                           &achievementID8, &achievementID9};
    for (int i = 0; i < kAchievementCount; ++i) {
        if (!ids[i]->empty()) continue;
        // Decided per slot, so a short or patchy list is fine: with three entries of which the
        // second is empty, slots 0 and 2 come from the settings and slots 1 and 3 to 9 from
        // GPGSIds.
        bool fromSettings = i < static_cast<int>(configured.size()) && !configured[i].empty();
        *ids[i] = fromSettings ? configured[i] : GPGSIds::achievements[i];
    }
}

std::int64_t playGamesController::leaderboardScore(float seconds) {
    // A NaN or out-of-range time would make the cast undefined; report nothing sensible as 0.
    if (!std::isfinite(seconds)) return 0;
    // Drops the fraction toward zero, so 83.9 s is reported as 83. Widening to double lets the
    // comparisons below use the exact 32-bit limits, which float cannot hold at the upper end.
    double whole = std::trunc(static_cast<double>(seconds));
    // Clamps instead of wrapping: 3e9 s becomes 2147483647. After both checks the cast to 32 bits
    // is in range.
    if (whole >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (whole <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int64_t>(static_cast<std::int32_t>(whole));
}

GamesService* playGamesController::signedIn() const {
    // Asked again on each call, because sign-in finishes at its own time; null covers both no
    // active platform and a signed-out player.
    return platform && platform->isSignedIn() ? platform : nullptr;
}

void playGamesController::AddScoreToLeaderboard(float scoring) {
    if (GamesService* s = signedIn()) s->reportScore(leaderboardScore(scoring), leaderboardID, [](bool) {});
}

void playGamesController::ShowLeaderboard() {
    if (GamesService* s = signedIn()) s->showLeaderboardUI();
}

void playGamesController::ShowAchievements() {
    if (GamesService* s = signedIn()) s->showAchievementsUI();
}

void playGamesController::unlock(const std::string& id) {
    // The outcome is ignored and nothing is remembered here, so a repeated unlock reports 100
    // percent again.
    if (GamesService* s = signedIn()) s->reportProgress(id, kUnlockedPercent, [](bool) {});
}

// The first field has no number, so the suffix runs one behind the quest: achievementID2 is quest
// 3, the lucky spin. Each method must keep the slot that configureIds() fills for it.
void playGamesController::UnlockAchieveCoins() { unlock(achievementID); }
void playGamesController::UnlockAchieveDiamond() { unlock(achievementID1); }
void playGamesController::UnlockAchieveSpin() { unlock(achievementID2); }
void playGamesController::UnlockAchieveBox() { unlock(achievementID3); }
void playGamesController::UnlockAchieveEnergy() { unlock(achievementID4); }
void playGamesController::UnlockAchieveHeart() { unlock(achievementID5); }
void playGamesController::UnlockAchieveShield() { unlock(achievementID6); }
void playGamesController::UnlockAchieveMagnet() { unlock(achievementID7); }
void playGamesController::UnlockAchieveGunner() { unlock(achievementID8); }
void playGamesController::UnlockAchieveSupport() { unlock(achievementID9); }

}  // namespace puka
