/*
 * Keeps one SQLite connection whose file is checked for links, given its schema and quick-checked
 * before the object exists. Statements remember a failed prepare or bind, so calls can be chained
 * and the outcome read once from run(). write() queues into pending_ and flushes when nothing
 * older waits; otherwise retryPending() has to be called regularly to empty the queue. nextTry_
 * spaces those tries and marks whether a run of failures was already reported.
 */
#include "platform/DesktopSqlite.h"

#include <sqlite3.h>

#include "engine/SafeFiles.h"

namespace puka {

namespace {
constexpr int kBusyTimeout = 200;  // ms; these files are touched a few times per session
constexpr double kRetrySeconds = 1.0;  // between tries of writes a failing disk refused
const std::vector<std::string> kSidecars = {"-wal", "-shm", "-journal"};

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff is 11, SQLITE_CORRUPT. A busy, full or read-only file does not match, so such a fault does
// not get the file moved aside.
bool isUnusable(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

/// "ok", or what SQLite's quick check found first.
std::string quickCheck(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    std::string verdict = "ok";
    // The argument 1 ends the check at its first finding, so one row is enough. The text belongs
    // to the statement and is copied before finalize.
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        verdict = t ? reinterpret_cast<const char*>(t) : "ok";
    }
    sqlite3_finalize(st);
    return verdict;
}

std::string fileName(const std::string& p) {
    auto slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}
}  // namespace

DesktopSqlite::Statement::Statement(sqlite3* db, const char* sql) {
    if (db && sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

DesktopSqlite::Statement::~Statement() { sqlite3_finalize(stmt_); }

DesktopSqlite::Statement& DesktopSqlite::Statement::bind(int index, std::int64_t value) {
    // A failed bind is only remembered here; step() then refuses to run, so the statement never
    // executes without this value.
    if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
    return *this;
}

DesktopSqlite::Statement& DesktopSqlite::Statement::bind(int index, double value) {
    if (stmt_ && sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) failed_ = true;
    return *this;
}

DesktopSqlite::Statement& DesktopSqlite::Statement::bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be gone by the time
    // step() runs.
    if (stmt_ && sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
                     SQLITE_OK)
        failed_ = true;
    return *this;
}

bool DesktopSqlite::Statement::step() {
    if (!stmt_ || failed_) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) failed_ = true;
    return false;
}

bool DesktopSqlite::Statement::run() {
    while (step()) {
    }
    return stmt_ && !failed_;
}

std::int64_t DesktopSqlite::Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }
double DesktopSqlite::Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string DesktopSqlite::Statement::text(int column) const {
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

Result<std::unique_ptr<DesktopSqlite>> DesktopSqlite::open(const std::string& path, const char* schema,
                                                           bool* unusable) {
    using R = Result<std::unique_ptr<DesktopSqlite>>;
    if (unusable) *unusable = false;
    // A link is never one of ours: SQLite would write the games' data into its target.
    for (const char* suffix : {"", "-wal", "-journal"}) {
        if (!isSymlink(path + suffix)) continue;
        if (unusable) *unusable = true;
        return R::failure("cannot open " + path + ": " + path + suffix + " is a symbolic link");
    }
    sqlite3* db = nullptr;
    // SQLite usually hands back a connection even when opening fails, so the error branch below
    // closes it. SQLITE_OPEN_NOFOLLOW also refuses a link that appears after the check above.
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeout);
        // SQLite reads the file lazily, so a file that is no database is normally noticed here,
        // not on opening.
        rc = sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        // The message lives in the connection, so it is copied before the close.
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        if (unusable) *unusable = isUnusable(rc);
        sqlite3_close_v2(db);
        return R::failure("cannot open " + path + ": " + why);
    }
    // A damaged page would make every later write fail, silently losing what it should keep.
    if (std::string verdict = quickCheck(db); verdict != "ok") {
        if (unusable) *unusable = true;
        sqlite3_close_v2(db);
        return R::failure("cannot open " + path + ": quick_check: " + verdict);
    }
    return std::unique_ptr<DesktopSqlite>(new DesktopSqlite(db, path));
}

Result<std::unique_ptr<DesktopSqlite>> DesktopSqlite::openOrSetAside(const std::string& path, const char* schema,
                                                                     const std::string& what, Log& log,
                                                                     std::vector<std::string>& notices) {
    using R = Result<std::unique_ptr<DesktopSqlite>>;
    bool unusable = false;
    R first = open(path, schema, &unusable);
    if (first || !unusable) return first;
    // The sidecars must go too: SQLite would pair a -wal or -journal left behind with the new
    // file.
    Result<std::string> aside = setAside(path, wallClockStamp(), kSidecars);
    if (!aside) return R::failure(first.error() + "; it could not be set aside: " + aside.error());
    log.error(first.error() + "; moved to " + aside.value());
    R fresh = open(path, schema);
    if (!fresh) return R::failure("the unusable " + path + " was set aside but a new one could not be started: " + fresh.error());
    notices.push_back("Your saved " + what + " could not be read and were set aside as " + fileName(aside.value()) +
                      "; a fresh file was started.");
    return fresh;
}

DesktopSqlite::~DesktopSqlite() { sqlite3_close_v2(db_); }

bool DesktopSqlite::runOne(const Kept& w) {
    Statement st(db_, w.sql);
    for (std::size_t i = 0; i < w.values.size(); ++i)
        std::visit([&](const auto& v) { st.bind(static_cast<int>(i + 1), v); }, w.values[i]);
    return st.run();
}

bool DesktopSqlite::flush() {
    if (pending_.size() == 1) {
        if (!runOne(pending_.front())) return false;
        pending_.clear();
        return true;
    }
    // Several kept writes land together or not at all, in the order they were made.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    for (const auto& w : pending_)
        if (!runOne(w)) {
            // pending_ is left whole, so the next try repeats the writes undone here too.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A COMMIT refused as busy leaves the transaction open, and the next BEGIN would then
        // fail.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    pending_.clear();
    return true;
}

bool DesktopSqlite::write(const std::string& key, const char* sql, std::vector<Value> values) {
    // Read before the erase: replacing the only kept write still counts as failing and waits for
    // retryPending().
    bool wasFailing = !pending_.empty();
    // The newer write goes to the end, not into the old one's place: with A and B kept, writing A
    // again leaves B, A.
    std::erase_if(pending_, [&](const Kept& w) { return w.key == key; });
    // sql is stored as a bare pointer, so its text must outlive the kept write.
    pending_.push_back({key, sql, std::move(values)});
    // Behind writes already kept, a new one waits its turn: order matters (a delete after an insert).
    if (wasFailing) return false;
    return flush();
}

std::string DesktopSqlite::retryPending(double now) {
    if (pending_.empty() || now < nextTry_) return "";
    // Zero means no failure of this run was reported yet. Failing at now = 10 returns the message
    // and sets 11; 10.5 returns at once, 11 fails silently, and a success sets 0 again.
    bool firstFailure = nextTry_ == 0;
    if (flush()) {
        nextTry_ = 0;
        return "";
    }
    nextTry_ = now + kRetrySeconds;
    return firstFailure ? error() : "";
}

std::string DesktopSqlite::error() const { return sqlite3_errmsg(db_); }

}  // namespace puka
