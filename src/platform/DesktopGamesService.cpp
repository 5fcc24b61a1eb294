/*
 * Plays the part of a games service on the local machine: sign-in, best scores and achievements,
 * kept in SQLite and shown on the game's own screens. The constructor loads stored rows into two
 * maps, which answer every later question; reports change the map first and then write to the
 * database. Without a database the same code works from the maps for one run. signIn has to
 * succeed first, because reports and screens do nothing while signed out.
 */
#include "platform/DesktopGamesService.h"

#include <cmath>

#include "engine/Engine.h"
#include "platform/DesktopGamesScreen.h"
#include "services/GPGSIds.h"
#include "services/LocalNotifications.h"

namespace puka {

namespace {

constexpr double kUnlockPercent = 100.0;

// The CHECK on slot allows a single player row, which is what lets signIn use an upsert on slot 1.
// IF NOT EXISTS makes the script harmless to run again on a filled database.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS player(slot INTEGER PRIMARY KEY CHECK (slot = 1), name TEXT NOT NULL,"
    " first_sign_in TEXT NOT NULL, last_sign_in TEXT NOT NULL, sign_ins INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT PRIMARY KEY, best INTEGER NOT NULL, set_at TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, unlocked_at TEXT NOT NULL);";

// Earlier builds shipped settings that named made-up identifiers instead of the ones issued
// for the product; what they stored is kept under the issued ones.
constexpr const char* kLegacyLeaderboard = "CgkI_puka_leaderboard_best_time";
// A number from 1 to 10 follows the prefix, so the third achievement was stored as
// CgkI_puka_ach_3.
constexpr const char* kLegacyAchievementPrefix = "CgkI_puka_ach_";

// Phrase keys of the achievements screen, in quest order.
const char* const kTitles[10] = {"ACH_USE_COINS",  "ACH_USE_DIAMONDS", "ACH_LUCKY_SPIN", "ACH_LUCKY_BOX",
                                 "ACH_USE_ENERGY", "ACH_SAVE_HEART",   "ACH_USE_SHIELD", "ACH_USE_MAGNET",
                                 "ACH_USE_GUN",    "ACH_AIR_SUPPORT"};
// The picture on each one's medal: what its quest is about.
const char* const kIcons[10] = {"icon_coin",  "icon_diamond", "icon_spin",   "icon_box", "icon_energy",
                                "icon_heart", "icon_shield",  "icon_magnet", "icon_gun", "icon_support"};
// These names are what unlocked() lists. Index i must mean the same achievement here, in kTitles,
// in kIcons and in GPGSIds::achievements, because defaultAchievements joins them by position
// alone.
const char* const kNames[10] = {"achievement_use_coins",   "achievement_used_diamonds", "achievement_play_lucky_spin",
                                "achievement_open_lucky_box", "achievement_use_energy", "achievement_save_heart",
                                "achievement_use_shield",  "achievement_use_magnet",    "achievement_use_gunner",
                                "achievement_use_air_support"};

// "2026-01-01T12:00:00" as the screens show it: "2026-01-01 12:00".
std::string shortTime(std::string t) {
    // The size test keeps short text from being read past its end. Cutting at 16 characters drops
    // the seconds, and shorter text comes back whole.
    if (t.size() > 10 && t[10] == 'T') t[10] = ' ';
    return t.substr(0, 16);
}

// Its day only, as a row of the achievements screen has room for: "2026-01-01".
std::string shortDate(const std::string& t) { return t.substr(0, 10); }

}  // namespace

// The identifiers and the catalog are set before the database is tried, so both early returns
// leave a service that works from memory. An empty path asks for that on purpose and logs no
// error.
DesktopGamesService::DesktopGamesService(Engine& engine, const std::string& dbPath) : engine_(engine) {
    leaderboardId_ = GPGSIds::leaderboard_puka_leaderboard;
    catalog_ = defaultAchievements({});
    if (dbPath.empty()) return;
    auto db = DesktopSqlite::openOrSetAside(dbPath, kSchema, "scores and achievements", engine_.log(), engine_.service<Banners>().notices);
    if (!db) {
        engine_.log().error("games service: " + db.error() + "; scores and achievements are kept for this run only");
        return;
    }
    db_ = std::move(*db);
    load();
}

// Configured identifiers replace the built-in ones by position, and an empty or absent entry keeps
// the built-in one: {"", "x"} changes just the second achievement. Entries past the tenth are
// ignored.
std::vector<AchievementInfo> DesktopGamesService::defaultAchievements(const std::vector<std::string>& configuredIds) {
    std::vector<AchievementInfo> out;
    for (int i = 0; i < 10; ++i) {
        bool configured = i < static_cast<int>(configuredIds.size()) && !configuredIds[i].empty();
        // Claiming quest i + 1 unlocks it, so the quest's own description says how to get it.
        out.push_back({configured ? configuredIds[i] : GPGSIds::achievements[i], kNames[i], kTitles[i],
                       "QUEST DESC " + std::to_string(i + 1), kIcons[i]});
    }
    return out;
}

// Changes which scores and achievements the screens look up. What is already recorded stays under
// its own identifiers, so an unlock stored under a dropped one no longer counts on the screen.
void DesktopGamesService::setCatalog(std::string leaderboardId, std::vector<AchievementInfo> achievements) {
    leaderboardId_ = std::move(leaderboardId);
    catalog_ = std::move(achievements);
}

void DesktopGamesService::load() {
    // Must come before the reads below, or the maps would be filled under the old identifiers and
    // the screens would not find them.
    adoptLegacyIds();
    auto scores = db_->prepare("SELECT leaderboard, best, set_at FROM scores");
    while (scores.step()) best_[scores.text(0)] = {scores.int64(1), scores.text(2)};
    auto unlocks = db_->prepare("SELECT id, unlocked_at FROM achievements");
    while (unlocks.step()) unlocked_[unlocks.text(0)] = unlocks.text(1);
}

// Call it right after the failed write, since it reads the database's current error text, and only
// when there is a database. The maps already hold the new value, so the screens show it meanwhile.
void DesktopGamesService::keptForLater(const char* what) {
    engine_.log().error(std::string("games service: saving ") + what + " failed (" + db_->error() +
                        "); it is kept and tried again");
}

// An empty string from retryPending means there is nothing to report, so only a failure that goes
// on is logged.
void DesktopGamesService::retryWrites() {
    if (!db_) return;
    if (std::string e = db_->retryPending(engine_.time().unscaledTime); !e.empty())
        engine_.log().error("games service: saving still fails: " + e);
}

// Safe to repeat at every start: once renamed, no row matches the old identifier. When a row with
// the issued identifier already exists, OR IGNORE skips the rename instead of failing on the
// primary key, and both rows stay.
void DesktopGamesService::adoptLegacyIds() {
    db_->prepare("UPDATE OR IGNORE scores SET leaderboard = ?1 WHERE leaderboard = ?2")
        .bind(1, std::string(GPGSIds::leaderboard_puka_leaderboard))
        .bind(2, std::string(kLegacyLeaderboard))
        .run();
    for (int i = 0; i < 10; ++i)
        db_->prepare("UPDATE OR IGNORE achievements SET id = ?1 WHERE id = ?2")
            .bind(1, std::string(GPGSIds::achievements[i]))
            .bind(2, kLegacyAchievementPrefix + std::to_string(i + 1))
            .run();
}

void DesktopGamesService::debug(const std::string& line) const {
    if (debugLog_) engine_.log().info("games: " + line);
}

std::string DesktopGamesService::nowText() const { return dueTimeText(engine_.service<DeviceClock>().now()); }

void DesktopGamesService::initialize(const GamesClientConfiguration&) { debug("initialised"); }

// The setting decides the outcome, so a refused sign-in can be tried out; a refusal also ends an
// earlier sign-in. A failed write does not undo the sign-in, and the callback runs before this
// returns.
void DesktopGamesService::signIn(std::function<void(bool)> done) {
    signedIn_ = engine_.settings().getBool("gamesSignInSucceeds", true);
    if (signedIn_ && db_) {
        std::string now = nowText();
        // The first sign-in inserts the row with both dates equal and a count of 1. Later ones
        // change just the last date and the count, so the name and the first date stay.
        if (!db_->write("player",
                        "INSERT INTO player(slot, name, first_sign_in, last_sign_in, sign_ins) VALUES(1, ?1, ?2, ?2, 1) "
                        "ON CONFLICT(slot) DO UPDATE SET last_sign_in = excluded.last_sign_in, sign_ins = sign_ins + 1",
                        {std::string(kPlayerName), now}))
            keptForLater("the sign-in");
    }
    debug(signedIn_ ? std::string("signed in as ") + kPlayerName : "sign-in refused");
    if (done) done(signedIn_);
}

// While signed out, the report is dropped and the callback is not called, so callers must not wait
// for it.
void DesktopGamesService::reportScore(std::int64_t score, const std::string& leaderboardId,
                                      std::function<void(bool)> done) {
    if (!signedIn_) return;
    debug("score " + std::to_string(score) + " reported to " + leaderboardId);
    auto it = best_.find(leaderboardId);
    // A leaderboard keeps each player's best: a lower report is accepted and changes nothing.
    if (it == best_.end() || score > it->second.score) {
        // With a best of 40, a report of 35 or another 40 changes nothing, time included; 52
        // replaces both score and time. The map is set before the write, so a failed save still
        // shows the new best.
        Best b{score, nowText()};
        best_[leaderboardId] = b;
        if (db_ && !db_->write("score:" + leaderboardId,
                               "INSERT INTO scores(leaderboard, best, set_at) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(leaderboard) DO UPDATE SET best = excluded.best, set_at = excluded.set_at",
                               {leaderboardId, std::int64_t{score}, b.at}))
            keptForLater("the score");
    }
    if (done) done(true);
}

// The callback hears whether this report was full progress, not whether it was new: 99.9 gives
// false, and a second 100 gives true without writing again. As with scores, a report while signed
// out is dropped without a callback.
void DesktopGamesService::reportProgress(const std::string& achievementId, double percent,
                                         std::function<void(bool)> done) {
    if (!signedIn_) return;
    debug("achievement " + achievementId + " progress " + std::to_string(percent));
    // Only full progress unlocks; a repeat keeps the first unlock time.
    bool unlocks = std::isfinite(percent) && percent >= kUnlockPercent;
    // The isfinite test above means that infinity, which would pass the comparison with 100,
    // unlocks nothing.
    if (unlocks && !unlocked_.count(achievementId)) {
        std::string at = nowText();
        unlocked_[achievementId] = at;
        if (db_ && !db_->write("achievement:" + achievementId,
                               "INSERT OR IGNORE INTO achievements(id, unlocked_at) VALUES(?1, ?2)", {achievementId, at}))
            keptForLater("the achievement");
    }
    if (done) done(unlocks);
}

// The text for the local board, and also the fallback handed to the online screen. There is one
// local player, so the rank is a fixed 1.
std::string DesktopGamesService::leaderboardBody() const {
    const Localization& loc = engine_.localization();
    auto it = best_.find(leaderboardId_);
    if (it == best_.end()) return loc.get("GS_NO_SCORE");
    return loc.get("GS_BEST_TIME") + "\n\n1.   " + kPlayerName + "   " + std::to_string(it->second.score) + " s\n\n" +
           shortTime(it->second.at);
}

std::string DesktopGamesService::achievementsBody() const {
    int count = 0;
    // Counts over the catalog, not over the stored unlocks, so the number cannot exceed the total
    // even when old identifiers are still stored.
    for (const auto& a : catalog_) count += unlocked_.count(a.id) ? 1 : 0;
    return engine_.localization().get("GS_UNLOCKED") + ": " + std::to_string(count) + " / " +
           std::to_string(catalog_.size());
}

void DesktopGamesService::showLeaderboardUI() {
    if (!signedIn_) return;
    if (auto* board = engine_.services().find<OnlineBoardService>()) {
        // The saved settings are applied before boardSet is asked, so the answer reflects them.
        configureFromSaved(*board, engine_);
        if (board->boardSet()) {
            // Once an online board is set, a screen that fails to open is logged and the local
            // board is not tried in its place.
            if (!DesktopGamesScreen::openOnline(engine_, engine_.localization().get("GS_ONLINE_TITLE"), leaderboardBody(), *board))
                engine_.log().error("games service: the leaderboard screen could not be opened");
            return;
        }
    }
    if (!DesktopGamesScreen::open(engine_, engine_.localization().get("GS_LEADERBOARD"), leaderboardBody()))
        engine_.log().error("games service: the leaderboard screen could not be opened");
}

void DesktopGamesService::showAchievementsUI() {
    if (!signedIn_) return;
    const Localization& loc = engine_.localization();
    std::vector<AchievementRow> rows;
    for (const auto& a : catalog_) {
        // The lookup is by identifier, so an achievement counts as done only if it was unlocked
        // under the one now in the catalog.
        auto it = unlocked_.find(a.id);
        bool done = it != unlocked_.end();
        rows.push_back({loc.get(a.title), loc.get(a.description), a.icon, done, done ? shortDate(it->second) : ""});
    }
    if (!DesktopGamesScreen::openAchievements(engine_, loc.get("GS_ACHIEVEMENTS"), achievementsBody(), rows))
        engine_.log().error("games service: the achievements screen could not be opened");
}

std::string DesktopGamesService::reportedScores() const {
    std::string out;
    for (const auto& [id, b] : best_) out += (out.empty() ? "" : " ") + id + "=" + std::to_string(b.score);
    return out.empty() ? "<none>" : out;
}

// Catalog achievements come first, by name and in catalog order, whatever order they were unlocked
// in.
std::string DesktopGamesService::unlocked() const {
    std::string out;
    auto add = [&out](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
    for (const auto& a : catalog_)
        if (unlocked_.count(a.id)) add(a.name);
    // Identifiers outside the catalog (a changed configuration) still show, by identifier.
    for (const auto& [id, at] : unlocked_) {
        bool known = false;
        for (const auto& a : catalog_) known = known || a.id == id;
        if (!known) add(id);
    }
    return out.empty() ? "<none>" : out;
}

const char* DesktopGamesService::schema() { return kSchema; }

}  // namespace puka
