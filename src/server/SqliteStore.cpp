// The board on one SQLite file: WAL, one connection, every write in one immediate transaction.
// Several processes may share the file (the busy timeout queues their writers).
#include <chrono>
#include <mutex>

#include <sqlite3.h>

#include "server/BoardStore.h"

namespace puka::server {

namespace {

// In milliseconds: a statement waits up to 10 s for the lock, then fails with a busy error.
constexpr int kBusyMs = 10000;  // a writer of another process holding the file

// Run at every open, hence IF NOT EXISTS. The UNIQUE on key is what submit() relies on to spot a
// repeat. AUTOINCREMENT never reuses an id, so id order is also queue order. worker and
// lease_until are set only while a run is 'verifying'. best holds one row per player, and
// best_rank has the same order as board().
const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS runs(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    key TEXT NOT NULL UNIQUE,
    player TEXT NOT NULL,
    name TEXT NOT NULL,
    recording BLOB NOT NULL,
    frames INTEGER NOT NULL,
    status TEXT NOT NULL,
    reason TEXT,
    time REAL,
    worker TEXT,
    lease_until REAL,
    verdicts INTEGER NOT NULL DEFAULT 0,
    submitted REAL NOT NULL);
CREATE INDEX IF NOT EXISTS runs_queue ON runs(status, id);
CREATE TABLE IF NOT EXISTS best(
    player TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    time REAL NOT NULL,
    run INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS best_rank ON best(time DESC, run);
)";

// Wall-clock seconds, not a steady clock: leases are stored in the file and compared by other
// processes and after restarts.
double now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

/// One prepared statement; values are always bound, never spliced into the text.
class Stmt {
public:
    // A failed prepare leaves st_ null and the message in error_. The binds then do nothing and
    // step() returns false, so callers need to check error() only after stepping.
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) error_ = sqlite3_errmsg(db);
    }
    ~Stmt() { sqlite3_finalize(st_); }
    // A copy would finalize the same statement twice.
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Parameters count from 1, result columns from 0. SQLITE_TRANSIENT makes SQLite copy the
    // bytes, so a temporary may be passed, as finish() does with the status.
    Stmt& bind(int i, const std::string& s) {
        sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& blob(int i, const std::string& s) {
        sqlite3_bind_blob(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Callers write std::int64_t{...} around an int, because a plain int would be ambiguous
    // between this overload and the double one.
    Stmt& bind(int i, std::int64_t v) {
        sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    Stmt& bind(int i, double v) {
        sqlite3_bind_double(st_, i, v);
        return *this;
    }
    Stmt& null(int i) {
        sqlite3_bind_null(st_, i);
        return *this;
    }
    /// True while there is a row; a failure is kept in error().
    bool step() {
        // Without a statement the message from the prepare stays in error(). False means either
        // finished or failed, and only error() tells which.
        if (!st_) return false;
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
        return false;
    }
    std::int64_t i64(int c) { return sqlite3_column_int64(st_, c); }
    double f64(int c) { return sqlite3_column_double(st_, c); }
    bool isNull(int c) { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
    // Takes pointer and length, so a recording with zero bytes in it comes back whole. NULL reads
    // as an empty string.
    std::string text(int c) {
        auto* p = static_cast<const char*>(sqlite3_column_blob(st_, c));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, c))) : std::string();
    }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    std::string error_;
};

// Each public method holds mutex_ from start to end. Transactions and error messages belong to the
// connection, so without the lock another thread's statement could land inside an open transaction
// or replace its error text.
class SqliteStore final : public BoardStore {
public:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    ~SqliteStore() override { sqlite3_close(db_); }

    // Idempotent by key. A new key gives, say, {7, false, player, "queued"}; the same key sent
    // again once run 7 is verified gives {7, true, stored player, "verified"}, and the second name
    // and recording are not kept.
    Result<Submitted> submit(const Submission& s) override {
        std::lock_guard lock(mutex_);
        // Declared after the lock and before the statements, so on an early return the statements
        // are finalized first, then the rollback runs, then the mutex is released.
        Tx tx(*this);
        if (!tx.ok) return Result<Submitted>::failure(tx.error);
        Stmt ins(db_, "INSERT INTO runs(key, player, name, recording, frames, status, submitted) "
                      "VALUES(?1, ?2, ?3, ?4, ?5, 'queued', ?6) ON CONFLICT(key) DO NOTHING RETURNING id");
        ins.bind(1, s.key).bind(2, s.player).bind(3, s.name).blob(4, s.recording).bind(5, std::int64_t{s.frames}).bind(6, now());
        Submitted out;
        if (ins.step()) {
            out = {ins.i64(0), false, s.player, "queued"};
            while (ins.step()) {}  // the insert is done only once its statement is
        } else {
            // No row and no error means the key was already there: DO NOTHING returns nothing.
            if (!ins.error().empty()) return Result<Submitted>::failure(ins.error());
            Stmt old(db_, "SELECT id, player, status FROM runs WHERE key = ?1");
            old.bind(1, s.key);
            if (!old.step()) return Result<Submitted>::failure("the run vanished: " + old.error());
            out = {old.i64(0), true, old.text(1), old.text(2)};
        }
        if (auto c = tx.commit(); !c) return Result<Submitted>::failure(c.error());
        return out;
    }

    // Takes the lowest id that is queued or whose lease has run out. Choosing and marking are one
    // UPDATE, so two processes cannot claim the same run. With a lease of 2700 s, a run claimed at
    // t = 1000 can be taken over once the clock is past 3700. An empty optional means there is
    // nothing to do.
    Result<std::optional<Job>> claim(const std::string& worker, double leaseSeconds) override {
        std::lock_guard lock(mutex_);
        double t = now();
        Stmt st(db_, "UPDATE runs SET status = 'verifying', worker = ?1, lease_until = ?2 WHERE id = ("
                     "SELECT id FROM runs WHERE status = 'queued' OR (status = 'verifying' AND lease_until < ?3) "
                     "ORDER BY id LIMIT 1) RETURNING id, recording, frames");
        st.bind(1, worker).bind(2, t + leaseSeconds).bind(3, t);
        if (!st.step()) {
            if (!st.error().empty()) return Result<std::optional<Job>>::failure(st.error());
            return std::optional<Job>{};
        }
        // The columns are copied out before the next step, which makes them invalid.
        Job j{st.i64(0), st.text(1), static_cast<std::uint32_t>(st.i64(2))};
        // Runs the statement to its end: there is no Tx here, so the update commits when the
        // statement completes.
        while (st.step()) {}
        return std::optional<Job>{std::move(j)};
    }

    // Records a verdict only while the run is still 'verifying' under this worker. If the lease
    // ran out and another worker claimed the run, no row matches, and the result is false with
    // nothing changed. The verdict and the player's best time are written in one transaction, so
    // neither is seen without the other.
    Result<bool> finish(std::int64_t id, const std::string& worker, const Verdict& v) override {
        std::lock_guard lock(mutex_);
        Tx tx(*this);
        if (!tx.ok) return Result<bool>::failure(tx.error);
        Stmt up(db_, "UPDATE runs SET status = ?1, reason = ?2, time = ?3, worker = NULL, lease_until = NULL, "
                     "verdicts = verdicts + 1 WHERE id = ?4 AND status = 'verifying' AND worker = ?5 RETURNING player, name");
        up.bind(1, std::string(v.verified ? "verified" : "rejected")).bind(4, id).bind(5, worker);
        // A verified run has a time and no reason, a rejected one a reason and no time.
        if (v.verified) up.null(2).bind(3, v.time);
        else up.bind(2, v.reason).null(3);
        if (!up.step()) {
            if (!up.error().empty()) return Result<bool>::failure(up.error());
            return false;
        }
        std::string player = up.text(0), name = up.text(1);
        while (up.step()) {}
        if (v.verified) {
            // Only a strictly longer time replaces the row: with 120.5 on the board, another 120.5
            // leaves the earlier run in place and 121 takes over, bringing its name along.
            Stmt best(db_, "INSERT INTO best(player, name, time, run) VALUES(?1, ?2, ?3, ?4) ON CONFLICT(player) DO "
                           "UPDATE SET name = excluded.name, time = excluded.time, run = excluded.run "
                           "WHERE excluded.time > best.time");
            best.bind(1, player).bind(2, name).bind(3, v.time).bind(4, id);
            // False whether or not the row changed, so failure shows only in error().
            best.step();
            if (!best.error().empty()) return Result<bool>::failure(best.error());
        }
        if (auto c = tx.commit(); !c) return Result<bool>::failure(c.error());
        return true;
    }

    // Puts the run back without counting a verdict. It keeps its id and so its place ahead of
    // later runs. If the worker no longer holds the run, nothing changes and the result is still
    // Ok.
    Status release(std::int64_t id, const std::string& worker) override {
        std::lock_guard lock(mutex_);
        Stmt st(db_, "UPDATE runs SET status = 'queued', worker = NULL, lease_until = NULL "
                     "WHERE id = ?1 AND worker = ?2 AND status = 'verifying'");
        st.bind(1, id).bind(2, worker);
        st.step();
        if (!st.error().empty()) return Status::failure(st.error());
        return Ok{};
    }

    // The recording is given out only when asked for and only for a verified run; otherwise the
    // CASE yields NULL, which reads as empty.
    Result<std::optional<RunRow>> run(std::int64_t id, bool withRecording) override {
        std::lock_guard lock(mutex_);
        Stmt st(db_, "SELECT id, player, name, status, reason, time, verdicts, "
                     "CASE WHEN ?2 AND status = 'verified' THEN recording END FROM runs WHERE id = ?1");
        st.bind(1, id).bind(2, std::int64_t{withRecording ? 1 : 0});
        if (!st.step()) {
            if (!st.error().empty()) return Result<std::optional<RunRow>>::failure(st.error());
            return std::optional<RunRow>{};
        }
        RunRow r{st.i64(0), st.text(1), st.text(2), st.text(3), st.text(4), std::nullopt, st.text(7),
                 static_cast<int>(st.i64(6))};
        // A NULL column would read as 0.0, so the time is set only when there is one.
        if (!st.isNull(5)) r.time = st.f64(5);
        return std::optional<RunRow>{std::move(r)};
    }

    Result<std::vector<BoardEntry>> board(int offset, int limit) override {
        std::lock_guard lock(mutex_);
        Stmt st(db_, "SELECT player, name, time, run FROM best ORDER BY time DESC, run ASC LIMIT ?1 OFFSET ?2");
        st.bind(1, std::int64_t{limit}).bind(2, std::int64_t{offset});
        // Ranks follow from the position: with offset 20 the first row gets 20 + 0 + 1 = 21.
        std::vector<BoardEntry> out;
        while (st.step())
            out.push_back({offset + static_cast<std::int64_t>(out.size()) + 1, st.text(0), st.text(1), st.f64(2), st.i64(3)});
        if (!st.error().empty()) return Result<std::vector<BoardEntry>>::failure(st.error());
        return out;
    }

    // The rank is one more than the number of rows ahead, by the same order as board(): longer
    // time first, then lower run id. For times 300, 250 and 250 with runs 4, 2 and 9, run 9 has
    // two ahead and ranks 3. Change both queries together or the ranks will disagree.
    Result<std::optional<BoardEntry>> entryOf(const std::string& player) override {
        std::lock_guard lock(mutex_);
        Stmt st(db_, "SELECT b.player, b.name, b.time, b.run, (SELECT count(*) FROM best o WHERE o.time > b.time "
                     "OR (o.time = b.time AND o.run < b.run)) + 1 FROM best b WHERE b.player = ?1");
        st.bind(1, player);
        if (!st.step()) {
            if (!st.error().empty()) return Result<std::optional<BoardEntry>>::failure(st.error());
            return std::optional<BoardEntry>{};
        }
        return std::optional<BoardEntry>{BoardEntry{st.i64(4), st.text(0), st.text(1), st.f64(2), st.i64(3)}};
    }

    Result<Counts> counts() override {
        std::lock_guard lock(mutex_);
        Counts c;
        Stmt st(db_, "SELECT status, count(*) FROM runs GROUP BY status");
        // A status without runs gives no row, and its count keeps the value it had in the fresh
        // Counts.
        while (st.step()) {
            std::string s = st.text(0);
            std::int64_t n = st.i64(1);
            (s == "queued" ? c.queued : s == "verifying" ? c.verifying : s == "verified" ? c.verified : c.rejected) = n;
        }
        // best gets a row only from finish(), so this counts players with at least one verified
        // run.
        Stmt players(db_, "SELECT count(*) FROM best");
        if (players.step()) c.players = players.i64(0);
        if (!st.error().empty() || !players.error().empty())
            return Result<Counts>::failure(st.error().empty() ? players.error() : st.error());
        return c;
    }

private:
    /// BEGIN IMMEDIATE ... COMMIT, rolled back unless committed.
    struct Tx {
        // IMMEDIATE takes the write lock at once, so waiting for another process happens here and
        // not halfway through, at the first write.
        explicit Tx(SqliteStore& s) : db(s.db_) {
            ok = exec("BEGIN IMMEDIATE");
        }
        ~Tx() {
            if (ok && !done) exec("ROLLBACK");
        }
        Status commit() {
            done = true;
            if (!exec("COMMIT")) return Status::failure(error);
            return Ok{};
        }
        bool exec(const char* sql) {
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
            // Copied right away, since the next call on the connection may overwrite the message.
            error = sqlite3_errmsg(db);
            return false;
        }
        sqlite3* db;
        bool ok = false, done = false;
        std::string error;
    };

    sqlite3* db_;
    std::mutex mutex_;
};

}  // namespace

Result<std::unique_ptr<BoardStore>> openSqliteStore(const std::string& path) {
    using R = Result<std::unique_ptr<BoardStore>>;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        // A failed open can still leave a handle that holds the message and must be closed. It is
        // null only when memory ran out, and closing null does nothing.
        std::string m = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return R::failure("cannot open the board " + path + ": " + m);
    }
    // From here the store owns the handle, so the failure return below closes it too.
    auto store = std::make_unique<SqliteStore>(db);
    // Set before the setup, which itself may have to wait for another process using the file.
    sqlite3_busy_timeout(db, kBusyMs);
    char* err = nullptr;
    // WAL mode stays with the file, while synchronous applies to this connection. NORMAL with WAL
    // may lose the latest commits in a power cut but keeps the file consistent.
    std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") + kSchema;
    if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "unknown error";
        sqlite3_free(err);
        return R::failure("cannot set up the board " + path + ": " + m);
    }
    return R(std::move(store));
}

}  // namespace puka::server
