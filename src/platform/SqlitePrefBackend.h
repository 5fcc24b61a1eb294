// The preference store's file on desktop: one SQLite database in WAL mode holding
// prefs(key TEXT PRIMARY KEY, type INTEGER, value), each batch written in one transaction.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace puka {

/// Why an open failed: the file is not a usable store (corrupt, not a database, wrong
/// schema) and may be set aside, or something else (read-only, disk full, busy) that must
/// leave the file alone.
enum class OpenFault { None, Unusable, Failed };

/// An exclusive lock on a store's own file, beside SQLite's locks (flock and the byte-range
/// locks SQLite takes never meet): a second game fails to take it even when the data folder's
/// lock file was deleted, before it reads or changes anything. Released with the process.
class StoreLock final {
public:
    StoreLock() = default;
    StoreLock(StoreLock&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    StoreLock& operator=(StoreLock&& o) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();
    /// Opens (creating it empty if absent, never through a link) and locks `path`.
    Status acquire(const std::string& path);

private:
    int fd_ = -1;
};

class SqlitePrefBackend final : public PrefBackend {
public:
    /// Opens the database at `path`, creating it if absent or zero bytes; no recovery is tried.
    /// `fault` (optional) tells the caller whether a failure means the file is unusable.
    /// `log` must outlive the backend.
    static Result<std::unique_ptr<SqlitePrefBackend>> open(const std::string& path, Log& log,
                                                           OpenFault* fault = nullptr);
    ~SqlitePrefBackend() override;
    SqlitePrefBackend(const SqlitePrefBackend&) = delete;
    SqlitePrefBackend& operator=(const SqlitePrefBackend&) = delete;

    /// Every well-formed row; rows whose type and value disagree are skipped and logged.
    std::map<std::string, PrefValue> loadAll() override;
    /// All changes in one transaction; on any error nothing of the batch is stored and the
    /// message names the file. A NaN float is stored as an absent key (SQLite has no NaN).
    Status writeBatch(const std::vector<PrefChange>& changes) override;
    /// The same with the log synced at its commit (synchronous FULL for this one transaction).
    Status writeDurableBatch(const std::vector<PrefChange>& changes) override;
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    enum Stmt { kBegin, kCommit, kRollback, kUpsert, kRemove, kSelectAll, kStmtCount };
    SqlitePrefBackend(sqlite3* db, std::string path, Log& log);
    [[nodiscard]] bool prepareAll();
    int step(Stmt s);
    int writeChange(const PrefChange& change);
    Status tryBatch(const std::vector<PrefChange>& changes);
    Status failBatch(const std::string& what);

    StoreLock lock_;  // declared first: released after the connection closes
    sqlite3* db_;
    std::string path_;
    Log& log_;
    sqlite3_stmt* stmts_[kStmtCount] = {};
    std::string lastError_;
    bool lastFull_ = false;  // lastError_ is a full disk
};

/// Opens DATA_DIR/profile.db for the preference store. A file that is not a usable database
/// is moved aside (with its -wal/-shm/-journal) as profile.db.corrupt-YYYYMMDD-HHMMSS[-N],
/// logged, reported in `notices` (player-facing text) and replaced by a fresh store. A
/// read-only file or folder, a full disk or any other fault returns a failure and touches
/// nothing.
Result<std::unique_ptr<SqlitePrefBackend>> openProfileStore(const std::string& dataDir, Log& log,
                                                            std::vector<std::string>& notices);
/// The same with the aside name's time stamp given ("YYYYMMDD-HHMMSS"), so tests need no clock.
Result<std::unique_ptr<SqlitePrefBackend>> openProfileStore(const std::string& dataDir, Log& log,
                                                            std::vector<std::string>& notices,
                                                            const std::string& stamp);

}  // namespace puka
