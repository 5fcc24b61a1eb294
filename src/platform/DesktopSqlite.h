// A small SQLite file for the desktop services (games service, notifications): one
// connection, a schema applied on open, and statements whose values are always bound, never
// pasted into the SQL text.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/Log.h"
#include "engine/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace puka {

class DesktopSqlite final {
public:
    /// One prepared statement; finalized when it goes out of scope.
    class Statement {
    public:
        Statement(sqlite3* db, const char* sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        [[nodiscard]] bool ok() const { return stmt_ != nullptr; }
        /// Parameters are numbered from 1, as in the SQL text (?1, ?2...).
        Statement& bind(int index, std::int64_t value);
        Statement& bind(int index, double value);
        Statement& bind(int index, const std::string& value);
        /// True while a row is available; false when done or on error (see DesktopSqlite::error).
        bool step();
        /// Runs to completion; true when no error occurred.
        bool run();
        [[nodiscard]] std::int64_t int64(int column) const;
        [[nodiscard]] double real(int column) const;
        [[nodiscard]] std::string text(int column) const;

    private:
        sqlite3_stmt* stmt_ = nullptr;
        bool failed_ = false;
    };

    using Value = std::variant<std::int64_t, double, std::string>;

    /// Opens (creating if needed) the file at `path` and applies `schema` (idempotent SQL).
    /// `unusable` (optional) is set when the file is not a usable database (not SQLite,
    /// corrupt, failing its quick check, or a symbolic link, which is never opened), as
    /// opposed to a fault that must leave it alone.
    static Result<std::unique_ptr<DesktopSqlite>> open(const std::string& path, const char* schema,
                                                       bool* unusable = nullptr);
    /// Opens like open(), but a file that is not a usable database is moved aside (with its
    /// -wal/-shm/-journal) as PATH.corrupt-YYYYMMDD-HHMMSS[-N], logged, told to the player in
    /// `notices` (`what` names the contents: "scores and achievements") and replaced by a
    /// fresh one, as the profile is. Any other fault returns the failure and moves nothing.
    static Result<std::unique_ptr<DesktopSqlite>> openOrSetAside(const std::string& path, const char* schema,
                                                                 const std::string& what, Log& log,
                                                                 std::vector<std::string>& notices);

    /// A write that must not be lost to a passing disk fault: run now, or kept (the latest per
    /// `key`, after the writes kept before it) and tried again by retryPending. Values bind to
    /// ?1, ?2... in order. False when it is kept; the first failure of a run is `failed`.
    bool write(const std::string& key, const char* sql, std::vector<Value> values);
    /// Tries the kept writes again, all in one transaction, at most once a second of `now`
    /// (seconds of any steady clock). Returns the failure message of a new run of failures.
    std::string retryPending(double now);
    [[nodiscard]] std::size_t pendingWrites() const { return pending_.size(); }
    ~DesktopSqlite();
    DesktopSqlite(const DesktopSqlite&) = delete;
    DesktopSqlite& operator=(const DesktopSqlite&) = delete;

    [[nodiscard]] Statement prepare(const char* sql) const { return Statement(db_, sql); }
    /// The last error of this connection, for log lines.
    [[nodiscard]] std::string error() const;
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    struct Kept {
        std::string key;
        const char* sql;
        std::vector<Value> values;
    };
    DesktopSqlite(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    bool runOne(const Kept& w);
    bool flush();
    sqlite3* db_;
    std::string path_;
    std::vector<Kept> pending_;
    double nextTry_ = 0;
};

}  // namespace puka
