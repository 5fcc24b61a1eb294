#include "platform/SqlitePrefBackend.h"

#include <sys/file.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "engine/SafeFiles.h"

namespace puka {
namespace {

// The write-ahead log is checkpointed into the database every this many pages and cut back
// to at most this size afterwards, so a long session (or a disk near full) never leaves it
// holding more space than a few hundred commits need.
constexpr int kWalCheckpointPages = 128;
constexpr int kWalSizeLimit = 512 * 1024;  // bytes

// A write waits this long for another connection (say, a developer's sqlite3 shell) to let
// go before failing; kept short because writes happen at the end of a frame.
constexpr int kBusyTimeout = 200;  // ms

constexpr const char* kSql[] = {
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    // One statement over two lines (in parentheses, so no compiler takes it for a lost comma).
    ("INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"),
    "DELETE FROM prefs WHERE key = ?1",
    "SELECT key, type, value FROM prefs",
};

bool isUnusableCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Wording for the faults a player can do something about; the SQLite text follows.
const char* plainReason(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_READONLY: return "it is read-only";
        case SQLITE_PERM:
        case SQLITE_AUTH: return "permission denied";
        case SQLITE_CANTOPEN: return "it cannot be opened";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "another program is using it";
        default: return nullptr;
    }
}

// SQLite reports some writes that hit a full disk as a plain I/O error; the system's own
// error number says what happened.
bool diskFull(sqlite3* db, int rc) {
    return (rc & 0xff) == SQLITE_FULL || ((rc & 0xff) == SQLITE_IOERR && db && sqlite3_system_errno(db) == ENOSPC);
}

std::string describe(sqlite3* db, int rc) {
    std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const char* plain = diskFull(db, rc) ? "the disk is full" : plainReason(rc);
    return plain ? std::string(plain) + " (" + detail + ")" : detail;
}

// Owns a connection until it is handed to the backend, so every early return closes it.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
    sqlite3* release() { return std::exchange(db, nullptr); }
};

// Runs a statement and returns the first column of its first row (empty if none).
int firstText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    out.clear();
    if (rc == SQLITE_ROW) {
        if (auto* t = sqlite3_column_text(s, 0)) out = reinterpret_cast<const char*>(t);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

struct Check {
    OpenFault fault = OpenFault::None;
    std::string reason;
};

Check fromCode(sqlite3* db, int rc) {
    if (rc == SQLITE_OK) return {};
    return {isUnusableCode(rc) ? OpenFault::Unusable : OpenFault::Failed, describe(db, rc)};
}

// A `prefs` of another shape would make every read and write fail, so it counts as unusable;
// other tables are left alone.
Check checkSchema(sqlite3* db) {
    std::string kind;
    if (int rc = firstText(db, "SELECT type FROM sqlite_schema WHERE name = 'prefs'", kind))
        return fromCode(db, rc);
    if (kind.empty()) return {};
    if (kind != "table") return {OpenFault::Unusable, "'prefs' is a " + kind + ", not a table"};
    sqlite3_stmt* s = nullptr;
    if (int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &s, nullptr)) return fromCode(db, rc);
    std::string columns;
    bool keyIsPrimary = false;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        std::string n = name ? name : "";
        columns += (columns.empty() ? "" : ", ") + n;
        if (sqlite3_stricmp(n.c_str(), "key") == 0 && sqlite3_column_int(s, 5) == 1) keyIsPrimary = true;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return fromCode(db, rc);
    if (sqlite3_stricmp(columns.c_str(), "key, type, value") != 0 || !keyIsPrimary)
        return {OpenFault::Unusable, "table prefs has columns (" + columns + "), not (key, type, value)"};
    return {};
}

// Looks before it writes: nothing below changes the file until it has passed the checks.
Check checkExisting(sqlite3* db) {
    std::string verdict;
    if (int rc = firstText(db, "PRAGMA quick_check", verdict)) return fromCode(db, rc);
    if (verdict == "ok") return checkSchema(db);
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // one log line per fault
    return {OpenFault::Unusable, "quick_check: " + verdict};
}

Check prepareFile(sqlite3* db, Log& log, const std::string& path) {
    std::string mode;
    if (int rc = firstText(db, "PRAGMA journal_mode = WAL", mode)) return fromCode(db, rc);
    if (mode != "wal") log.info("profile store: " + path + " cannot use WAL; journal mode is " + mode);
    // In WAL mode NORMAL still writes every commit to the log before returning, so a killed
    // process keeps it; only a power cut can cost the last batches, and never a player's
    // action, whose commit syncs (writeDurableBatch).
    if (int rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) return fromCode(db, rc);
    std::string bounds = "PRAGMA journal_size_limit = " + std::to_string(kWalSizeLimit) +
                         "; PRAGMA wal_autocheckpoint = " + std::to_string(kWalCheckpointPages);
    if (int rc = sqlite3_exec(db, bounds.c_str(), nullptr, nullptr, nullptr)) return fromCode(db, rc);
    const char* create = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER, value)";
    return fromCode(db, sqlite3_exec(db, create, nullptr, nullptr, nullptr));
}

std::optional<PrefValue> decodeValue(sqlite3_stmt* s) {
    int type = sqlite3_column_int(s, 1);
    int storage = sqlite3_column_type(s, 2);
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return std::nullopt;
    if (type == int(PrefType::Int) && storage == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return PrefValue(static_cast<std::int32_t>(v));
    }
    if (type == int(PrefType::Float) && storage == SQLITE_FLOAT) {
        double d = sqlite3_column_double(s, 2);
        auto f = static_cast<float>(d);
        if (std::isfinite(d) && !std::isfinite(f)) return std::nullopt;
        return PrefValue(f);
    }
    if (type == int(PrefType::Text) && storage == SQLITE_TEXT) {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        return PrefValue(std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s, 2))));
    }
    return std::nullopt;
}

}  // namespace

StoreLock& StoreLock::operator=(StoreLock&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
}

Status StoreLock::acquire(const std::string& path) {
    int fd = openNoFollow(path, O_RDWR | O_CREAT, 0600);
    if (fd < 0) return Status::failure(std::string("it cannot be opened (") + std::strerror(errno) + ")");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Status::failure("another copy of Puka is using it");
        return Status::failure(std::string("it cannot be locked (") + std::strerror(err) + ")");
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return Ok{};
}

Result<std::unique_ptr<SqlitePrefBackend>> SqlitePrefBackend::open(const std::string& path, Log& log,
                                                                   OpenFault* fault) {
    OpenFault ignored;
    OpenFault& f = fault ? *fault : ignored;
    f = OpenFault::Failed;
    auto fail = [&](const std::string& why) {
        return Result<std::unique_ptr<SqlitePrefBackend>>::failure(path + ": " + why);
    };
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (!isSymlink(path + suffix)) continue;
        // SQLite would write through a link (switch another program's database to WAL, replay
        // a log into it); a link is never a profile.
        f = OpenFault::Unusable;
        return fail(std::string(suffix[0] ? "its " + std::string(suffix + 1) + " file" : "it") + " is a symbolic link");
    }
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), R_OK | W_OK) != 0)
        return fail(std::string("it is read-only or unreadable (") + std::strerror(errno) + ")");
    StoreLock lock;
    if (Status held = lock.acquire(path); !held) return fail(held.error());
    Connection c;
    int rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK) return fail(describe(c.db, rc));
    sqlite3_extended_result_codes(c.db, 1);
    sqlite3_busy_timeout(c.db, kBusyTimeout);
    // Until the file has passed the checks, closing must not checkpoint a log into it: a
    // file set aside keeps exactly the bytes the player had.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(c.db, "main") == 1) return fail("it is read-only");
    Check check = checkExisting(c.db);
    if (check.fault == OpenFault::None) {
        sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        check = prepareFile(c.db, log, path);
    }
    if (check.fault != OpenFault::None) {
        f = check.fault;
        return fail(check.reason);
    }
    std::unique_ptr<SqlitePrefBackend> backend(new SqlitePrefBackend(c.release(), path, log));
    backend->lock_ = std::move(lock);
    if (!backend->prepareAll()) return fail(backend->lastError_);
    f = OpenFault::None;
    return backend;
}

SqlitePrefBackend::SqlitePrefBackend(sqlite3* db, std::string path, Log& log)
    : db_(db), path_(std::move(path)), log_(log) {}

SqlitePrefBackend::~SqlitePrefBackend() {
    for (auto* s : stmts_) sqlite3_finalize(s);
    sqlite3_close_v2(db_);
}

bool SqlitePrefBackend::prepareAll() {
    for (int i = 0; i < kStmtCount; ++i) {
        if (sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i], nullptr) != SQLITE_OK) {
            lastError_ = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

int SqlitePrefBackend::step(Stmt s) {
    int rc = sqlite3_step(stmts_[s]);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        lastError_ = describe(db_, rc);
        lastFull_ = diskFull(db_, rc);
    }
    sqlite3_reset(stmts_[s]);
    sqlite3_clear_bindings(stmts_[s]);
    return rc;
}

std::map<std::string, PrefValue> SqlitePrefBackend::loadAll() {
    std::map<std::string, PrefValue> out;
    sqlite3_stmt* s = stmts_[kSelectAll];
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key = k ? std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(s, 0))) : "";
        auto value = sqlite3_column_type(s, 0) == SQLITE_TEXT ? decodeValue(s) : std::nullopt;
        if (value) {
            out.emplace(std::move(key), std::move(*value));
        } else {
            log_.error("profile store: skipped key '" + key + "' in " + path_ + ": its type " +
                       std::to_string(sqlite3_column_int(s, 1)) + " does not match its value");
        }
    }
    if (rc != SQLITE_DONE) log_.error("profile store: reading " + path_ + " stopped: " + describe(db_, rc));
    sqlite3_reset(s);
    return out;
}

int SqlitePrefBackend::writeChange(const PrefChange& c) {
    const auto* f = c.value ? std::get_if<float>(&*c.value) : nullptr;
    bool remove = !c.value || (f && std::isnan(*f));
    sqlite3_stmt* s = stmts_[remove ? kRemove : kUpsert];
    sqlite3_bind_text(s, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_STATIC);
    if (remove) return step(kRemove);
    if (auto* i = std::get_if<std::int32_t>(&*c.value)) {
        sqlite3_bind_int(s, 2, int(PrefType::Int));
        sqlite3_bind_int(s, 3, *i);
    } else if (f) {
        sqlite3_bind_int(s, 2, int(PrefType::Float));
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
    } else if (auto* t = std::get_if<std::string>(&*c.value)) {
        sqlite3_bind_int(s, 2, int(PrefType::Text));
        sqlite3_bind_text(s, 3, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
    }
    return step(kUpsert);
}

Status SqlitePrefBackend::writeBatch(const std::vector<PrefChange>& changes) {
    if (changes.empty()) return Ok{};
    Status first = tryBatch(changes);
    if (first.ok() || !lastFull_) return first;
    // The log may hold space the database no longer needs: move it in and cut the log to
    // nothing, then try once more. A disk that is really full fails again, unchanged.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    log_.info(std::string("profile store: the disk is full; checkpointed the log (") + sqlite3_errstr(rc) +
              ") and trying again");
    return tryBatch(changes);
}

Status SqlitePrefBackend::writeDurableBatch(const std::vector<PrefChange>& changes) {
    // NORMAL leaves a WAL commit in the page cache until the next checkpoint; FULL syncs the
    // log at this commit. Only a player's action pays for it, not the per-frame commits.
    if (int rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return Status::failure("could not save preferences to " + path_ + ": " + describe(db_, rc));
    Status s = writeBatch(changes);
    if (int rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr); rc != SQLITE_OK && s.ok())
        return Status::failure("could not save preferences to " + path_ + ": " + describe(db_, rc));
    return s;
}

Status SqlitePrefBackend::tryBatch(const std::vector<PrefChange>& changes) {
    lastFull_ = false;
    if (step(kBegin) != SQLITE_DONE) return failBatch("could not start the transaction");
    for (const auto& c : changes) {
        if (writeChange(c) != SQLITE_DONE) return failBatch("key '" + c.key + "'");
    }
    if (step(kCommit) != SQLITE_DONE) return failBatch("could not commit");
    return Ok{};
}

Status SqlitePrefBackend::failBatch(const std::string& what) {
    // Some errors (disk full, I/O) have already ended the transaction; roll back only if open.
    if (!sqlite3_get_autocommit(db_)) {
        std::string cause = lastError_;
        bool full = lastFull_;
        step(kRollback);
        lastError_ = cause;
        lastFull_ = full;
    }
    return Status::failure("could not save preferences to " + path_ + ": " + lastError_ + " (" + what + ")");
}

namespace {

const std::vector<std::string> kSidecars = {"-wal", "-shm", "-journal"};

std::string baseName(const std::string& p) {
    auto slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

Result<std::unique_ptr<SqlitePrefBackend>> openProfileStore(const std::string& dataDir, Log& log,
                                                            std::vector<std::string>& notices) {
    return openProfileStore(dataDir, log, notices, wallClockStamp());
}

Result<std::unique_ptr<SqlitePrefBackend>> openProfileStore(const std::string& dataDir, Log& log,
                                                            std::vector<std::string>& notices,
                                                            const std::string& stamp) {
    using R = Result<std::unique_ptr<SqlitePrefBackend>>;
    if (::access(dataDir.c_str(), W_OK) != 0)
        return R::failure("the data folder " + dataDir + " is not writable (" + std::strerror(errno) + ")");
    const std::string path = dataDir + "/profile.db";
    OpenFault fault = OpenFault::None;
    R first = SqlitePrefBackend::open(path, log, &fault);
    if (!first.ok() && fault == OpenFault::Failed) {
        // One passing I/O error (a write of the new file, a sync) must not stop the game: try
        // once more; a fault that lasts fails the same way again and is told.
        log.info("profile store: " + first.error() + "; trying once more");
        first = SqlitePrefBackend::open(path, log, &fault);
    }
    if (first.ok() || fault != OpenFault::Unusable) return first;

    Result<std::string> aside = setAside(path, stamp, kSidecars);
    if (!aside.ok()) {
        log.error("profile store: " + first.error() + "; it could not be set aside: " + aside.error());
        return R::failure(first.error() + "; it could not be set aside: " + aside.error());
    }
    std::string reason = first.error().substr(first.error().rfind(path + ": ", 0) == 0 ? path.size() + 2 : 0);
    log.error("profile store: " + path + " is not a usable database (" + reason + "); moved to " + aside.value());
    R fresh = SqlitePrefBackend::open(path, log, &fault);
    if (!fresh.ok())
        return R::failure("the unusable profile was set aside as " + aside.value() +
                          " but a new one could not be started: " + fresh.error());
    notices.push_back("Your saved profile could not be read and was set aside as " + baseName(aside.value()) +
                      "; a new profile was started.");
    return fresh;
}

}  // namespace puka
