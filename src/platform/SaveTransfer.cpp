#include "platform/SaveTransfer.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "platform/DesktopGamesService.h"
#include "platform/DesktopNotifications.h"
#include "platform/DesktopSqlite.h"
#include "engine/SafeFiles.h"
#include "platform/SqlitePrefBackend.h"

namespace puka {

using Json = nlohmann::json;

namespace {

constexpr const char* kProfileFile = "profile.db";
constexpr const char* kFormat = "puka-save";
// 16 * 1024 * 1024 = 16777216 bytes; a file of exactly this size is still accepted.
constexpr std::uintmax_t kMaxFileBytes = 16u * 1024 * 1024;
// Both limits count UTF-8 bytes, not characters. A text of 65536 bytes passes and one of 65537 is
// refused.
constexpr std::size_t kMaxKeyBytes = 256, kMaxTextBytes = 64 * 1024;

/// The stores beside the profile, by file name, with the SQL that makes their tables.
const std::vector<std::pair<std::string, const char*>>& stores() {
    // The order here sets the aliases: the first entry is s1, the second s2. openAll(),
    // writeAll(), backUp(), exportSave() and importSave() each count through this list again, so
    // they must all walk it from the start and in the same order.
    static const std::vector<std::pair<std::string, const char*>> s = {
        {DesktopGamesService::kFileName, DesktopGamesService::schema()},
        {DesktopNotifications::kFileName, DesktopNotifications::schema()}};
    return s;
}

// Owns the connection. sqlite3_close() refuses to close while a statement is still open, so every
// Stmt has to be destroyed before its Db; declaring the Db first in a function ensures that. Pass
// it by reference, as a copy would close the same handle twice.
struct Db {
    sqlite3* db = nullptr;
    ~Db() {
        if (db) sqlite3_close(db);
    }
};

// After a failed open SQLite still hands back a handle to read the error from, unless it could not
// allocate one; that is the null case here.
std::string lastError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

Status exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return Ok{};
    // The message belongs to SQLite, so it is copied before being freed. sqlite3_free() accepts
    // null.
    std::string m = err ? err : lastError(db);
    sqlite3_free(err);
    return Status::failure(m);
}

// A failed prepare leaves s null instead of reporting anything. Users therefore test s or rely on
// sqlite3_step() refusing a null statement; finalizing null does nothing. Like Db it must not be
// copied.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
};

/// A column as the schema declares it.
struct Column {
    std::string name, type;  // type: INTEGER, REAL or TEXT
    bool required = false;   // NOT NULL or the key
};

/// Table name -> its columns, read from the live schema of `schemaName` ("main", "s1"…).
std::map<std::string, std::vector<Column>> tablesOf(sqlite3* db, const std::string& schemaName) {
    std::map<std::string, std::vector<Column>> out;
    std::vector<std::string> names;
    {
        // The names are collected first, so this query is finished before the table_info queries
        // start.
        Stmt q(db, "SELECT name FROM \"" + schemaName + "\".sqlite_master WHERE type = 'table' ORDER BY name");
        while (q.s && sqlite3_step(q.s) == SQLITE_ROW) names.push_back(reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0)));
    }
    for (const auto& n : names) {
        // Table names come from the game's own schema, never from the imported file.
        Stmt q(db, "PRAGMA \"" + schemaName + "\".table_info(\"" + n + "\")");
        while (q.s && sqlite3_step(q.s) == SQLITE_ROW) {
            Column c;
            c.name = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 1));
            c.type = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 2));
            // Columns 3 and 5 of table_info are the NOT NULL flag and the position in the primary
            // key, which is 0 outside it. A key column declared without NOT NULL thus still counts
            // as required.
            c.required = sqlite3_column_int(q.s, 3) != 0 || sqlite3_column_int(q.s, 5) != 0;
            out[n].push_back(c);
        }
    }
    return out;
}

Json rowsOf(sqlite3* db, const std::string& schemaName, const std::string& table) {
    Json rows = Json::array();
    Stmt q(db, "SELECT * FROM \"" + schemaName + "\".\"" + table + "\"");
    while (q.s && sqlite3_step(q.s) == SQLITE_ROW) {
        Json row = Json::object();
        for (int i = 0; i < sqlite3_column_count(q.s); ++i) {
            std::string col = sqlite3_column_name(q.s, i);
            // SQLite types belong to the value, not the column, so the type is asked for in each
            // row anew.
            switch (sqlite3_column_type(q.s, i)) {
                case SQLITE_INTEGER: row[col] = sqlite3_column_int64(q.s, i); break;
                case SQLITE_FLOAT: row[col] = sqlite3_column_double(q.s, i); break;
                case SQLITE_TEXT: row[col] = reinterpret_cast<const char*>(sqlite3_column_text(q.s, i)); break;
                default: row[col] = nullptr; break;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

/// Opens the profile with the stores attached as s1, s2…, each created with its schema if absent.
Status openAll(const std::string& dataDir, Db& d) {
    // The handle is stored in d even when opening fails, so the error can be read from it and
    // ~Db() closes it.
    if (sqlite3_open_v2((dataDir + "/" + kProfileFile).c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return Status::failure("cannot open " + dataDir + "/" + kProfileFile + ": " + lastError(d.db));
    // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(d.db, 2000);
    // value has no declared type, so SQLite keeps integers, floats and texts just as they were
    // bound; the type column tells how to read them back.
    if (auto s = exec(d.db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER, value)"); !s)
        return Status::failure(dataDir + "/" + kProfileFile + ": " + s.error());
    int i = 0;
    for (const auto& [file, schema] : stores()) {
        std::string as = "s" + std::to_string(++i);
        Stmt attach(d.db, "ATTACH DATABASE ?1 AS " + as);
        std::string path = dataDir + "/" + file;
        // Bound as a parameter so that a quote in the data folder's path cannot break the SQL.
        // Binding to a null statement only returns an error, and the next line tests for null.
        sqlite3_bind_text(attach.s, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        if (!attach.s || sqlite3_step(attach.s) != SQLITE_DONE) return Status::failure("cannot open " + path + ": " + lastError(d.db));
        // The schema is the game's own SQL; its tables go into the attached file.
        std::string sql = schema;
        // "IF NOT EXISTS " is 14 characters long, so the alias lands right before the table name:
        // "IF NOT EXISTS t" becomes "IF NOT EXISTS s1.t". Stepping on by 14 keeps the search from
        // finding the same spot again. A CREATE TABLE without this phrase would put its table into
        // the profile instead.
        for (std::size_t at = 0; (at = sql.find("IF NOT EXISTS ", at)) != std::string::npos; at += 14)
            sql.insert(at + 14, as + ".");
        if (auto s = exec(d.db, sql); !s) return Status::failure(path + ": " + s.error());
    }
    return Ok{};
}

// The inverse of the mapping in writeAll(), where "int" is stored as 1, "float" as 2 and "text" as
// 3; change the two together.
const char* typeName(int t) { return t == 1 ? "int" : t == 2 ? "float" : "text"; }

// ---- checking an imported file ----

/// A key as the store can hold it and a log line can show it: no NUL, no control characters.
bool wellFormedKey(const std::string& key) {
    if (key.empty() || key.size() > kMaxKeyBytes) return false;
    for (char c : key)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

std::string shortText(const Json& v) {
    std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

/// The value of one profile entry as the store keeps it, or the reason it is not one.
Result<PrefValue> entryValue(const std::string& at, const Json& entry) {
    using R = Result<PrefValue>;
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") || entry.size() != 2)
        return R::failure(at + ": expected {\"type\": ..., \"value\": ...}");
    const Json& t = entry["type"];
    const Json& v = entry["value"];
    std::string type = t.is_string() ? t.get<std::string>() : "";
    if (type == "int") {
        if (!v.is_number_integer()) return R::failure(at + ".value: " + shortText(v) + " is not an integer");
        if (v.is_number_unsigned() ? v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int32_t>::max())
                                   : (v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                                      v.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()))
            return R::failure(at + ".value: " + shortText(v) + " is out of the 32-bit range");
        return PrefValue(static_cast<std::int32_t>(v.get<std::int64_t>()));
    }
    if (type == "float") {
        if (!v.is_number() || !std::isfinite(v.get<double>()) || std::abs(v.get<double>()) > 3.0e38)
            return R::failure(at + ".value: " + shortText(v) + " is not a finite number");
        return PrefValue(static_cast<float>(v.get<double>()));
    }
    if (type == "text") {
        if (!v.is_string()) return R::failure(at + ".value: " + shortText(v) + " is not text");
        if (v.get<std::string>().size() > kMaxTextBytes) return R::failure(at + ".value: text longer than 64 KiB");
        return PrefValue(v.get<std::string>());
    }
    return R::failure(at + ".type: " + shortText(t) + " is not \"int\", \"float\" or \"text\"");
}

Status checkProfile(const Json& profile, const KeyCheck& checkKey) {
    if (!profile.is_object()) return Status::failure("profile: expected an object of keys");
    for (const auto& [key, entry] : profile.items()) {
        if (!wellFormedKey(key))
            return Status::failure("profile." + shortText(Json(key)) + ": a key must be 1 to 256 bytes without control characters");
        const std::string at = "profile." + key;
        auto value = entryValue(at, entry);
        if (!value) return Status::failure(value.error());
        if (!checkKey) continue;
        if (auto s = checkKey(key, *value); !s) {
            // The check names the key; the file's place of the fault is its value.
            std::string why = s.error().rfind(key + ": ", 0) == 0 ? s.error().substr(key.size() + 2) : s.error();
            bool unknown = why.rfind("not a key", 0) == 0;
            return Status::failure(at + (unknown ? ": " : ".value: ") + why);
        }
    }
    return Ok{};
}

/// The first key that appears twice in one object of `text` ("profile: \"Mcoin\" twice"), or
/// empty. JSON readers keep one of the two silently; a save must say what it means once.
std::string firstDuplicateKey(const std::string& text) {
    struct Level {
        std::vector<std::string> seen;
        std::string name;  // the key this level is the value of
        std::string key;   // the key being read at this level
    };
    std::vector<Level> levels;
    std::string found;
    auto path = [&levels] {
        std::string p;
        for (std::size_t i = 1; i < levels.size(); ++i) p += (p.empty() ? "" : ".") + levels[i].name;
        return p.empty() ? std::string("the top level") : p;
    };
    Json::parser_callback_t cb = [&](int, Json::parse_event_t event, Json& parsed) {
        if (!found.empty()) return true;
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                levels.push_back({{}, levels.empty() ? "" : levels.back().key, ""});
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                if (!levels.empty()) levels.pop_back();
                break;
            case Json::parse_event_t::key: {
                if (levels.empty() || !parsed.is_string()) break;
                std::string k = parsed.get<std::string>();
                auto& seen = levels.back().seen;
                if (std::find(seen.begin(), seen.end(), k) != seen.end()) {
                    found = path() + ": " + shortText(Json(k)) + " appears twice";
                    return false;
                }
                seen.push_back(k);
                levels.back().key = k;
                break;
            }
            default: break;
        }
        return true;
    };
    Json again = Json::parse(text, cb, false);
    (void)again;
    return found;
}

bool fitsType(const Json& v, const std::string& type) {
    if (type == "INTEGER") return v.is_number_integer();
    // Whole numbers are welcome in a REAL column too; the column's affinity turns a stored 3 into
    // 3.0.
    if (type == "REAL") return v.is_number() && std::isfinite(v.get<double>());
    if (type == "TEXT") return v.is_string() && v.get<std::string>().size() <= kMaxTextBytes;
    return v.is_primitive() && !v.is_null();
}

// Works down from store to table to row to column and stops at the first mismatch. File, table and
// column names must all exist in the live schema, which is what allows writeAll() to build SQL
// from them.
Status checkStores(const Json& all, const std::map<std::string, std::map<std::string, std::vector<Column>>>& schema) {
    if (!all.is_object()) return Status::failure("stores: expected an object of store files");
    for (const auto& [file, tables] : all.items()) {
        const std::string at = "stores." + file;
        auto known = schema.find(file);
        if (known == schema.end()) return Status::failure(at + ": no such store");
        if (!tables.is_object()) return Status::failure(at + ": expected an object of tables");
        for (const auto& [table, rows] : tables.items()) {
            auto cols = known->second.find(table);
            if (cols == known->second.end()) return Status::failure(at + "." + table + ": no such table");
            if (!rows.is_array()) return Status::failure(at + "." + table + ": expected an array of rows");
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const std::string r = at + "." + table + "[" + std::to_string(i) + "]";
                if (!rows[i].is_object()) return Status::failure(r + ": expected an object");
                for (const auto& [name, v] : rows[i].items()) {
                    const std::string& key = name;  // a lambda may not name a structured binding in every compiler we build with
                    auto c = std::find_if(cols->second.begin(), cols->second.end(), [&](const Column& x) { return x.name == key; });
                    if (c == cols->second.end()) return Status::failure(r + "." + name + ": no such column");
                    // Null is judged only by whether the column is required; other values are
                    // judged by type.
                    if (v.is_null() ? c->required : !fitsType(v, c->type))
                        return Status::failure(r + "." + name + ": " + shortText(v) + " is not " + c->type);
                }
                // The loop above sees only the columns a row names, so an absent required one
                // shows up here. An optional column may be left out, and the insert then gives it
                // its default.
                for (const auto& c : cols->second)
                    if (c.required && !rows[i].contains(c.name)) return Status::failure(r + ": " + c.name + " is missing");
            }
        }
    }
    return Ok{};
}

/// Binds one value of the file; a refused bind (a text too long for the database) fails the import.
Status bindJson(sqlite3* db, sqlite3_stmt* s, int index, const Json& v) {
    int rc = SQLITE_OK;
    if (v.is_number_integer()) rc = sqlite3_bind_int64(s, index, v.get<std::int64_t>());
    else if (v.is_number()) rc = sqlite3_bind_double(s, index, v.get<double>());
    else if (v.is_string()) rc = sqlite3_bind_text(s, index, v.get<std::string>().c_str(), -1, SQLITE_TRANSIENT);
    else rc = sqlite3_bind_null(s, index);
    if (rc != SQLITE_OK) return Status::failure(lastError(db));
    return Ok{};
}

std::string quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

/// Replaces every row of the profile and of the stores named in the file, in the open transaction.
Status writeAll(sqlite3* db, const Json& save, int& count) {
    // The old keys go first, so a key absent from the file does not survive the import. Nothing is
    // final until the caller commits.
    if (auto s = exec(db, "DELETE FROM main.prefs"); !s) return s;
    Stmt put(db, "INSERT INTO main.prefs(key, type, value) VALUES (?1, ?2, ?3)");
    for (const auto& [key, e] : save["profile"].items()) {
        std::string type = e["type"].get<std::string>();
        // A statement that has been stepped refuses new bindings until it is reset.
        sqlite3_reset(put.s);
        sqlite3_bind_text(put.s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(put.s, 2, type == "int" ? 1 : type == "float" ? 2 : 3);
        // Rounded to float just as exportSave() does, so a value keeps the same bits through any
        // number of exports and imports; 0.1 is stored as roughly 0.100000001.
        if (type == "float") sqlite3_bind_double(put.s, 3, static_cast<double>(static_cast<float>(e["value"].get<double>())));
        else if (auto b = bindJson(db, put.s, 3, e["value"]); !b) return Status::failure("profile." + key + ": " + b.error());
        // Also catches a failed prepare of put, since stepping a null statement returns an error.
        if (sqlite3_step(put.s) != SQLITE_DONE) return Status::failure("profile." + key + ": " + lastError(db));
        ++count;
    }
    int i = 0;
    for (const auto& [file, schema] : stores()) {
        // Counted before the skip below, so a store missing from the file still uses up its number
        // and the next one keeps the right alias.
        std::string as = "s" + std::to_string(++i);
        if (!save.contains("stores") || !save["stores"].contains(file)) continue;
        // Only tables named in the file are emptied. One given as an empty array ends up empty,
        // while one left out keeps its rows.
        for (const auto& [table, rows] : save["stores"][file].items()) {
            // Names were checked against the game's own schema before this point.
            if (auto s = exec(db, "DELETE FROM " + as + "." + quoted(table)); !s) return s;
            for (const auto& row : rows) {
                std::string cols, marks;
                int n = 0;
                // Rows may name different columns, so each gets its own statement. A row with
                // members a and b yields the columns "a", "b" and the marks ?1, ?2; the binding
                // loop below walks the same row in the same order, so the numbers agree.
                for (const auto& [name, v] : row.items()) {
                    cols += (n ? ", " : "") + quoted(name);
                    marks += (n ? ", ?" : "?") + std::to_string(n + 1);
                    ++n;
                }
                Stmt ins(db, "INSERT INTO " + as + "." + quoted(table) + "(" + cols + ") VALUES (" + marks + ")");
                std::string where = "stores." + file + "." + table + ": ";
                if (!ins.s) return Status::failure(where + lastError(db));
                n = 0;
                for (const auto& [name, v] : row.items())
                    if (auto b = bindJson(db, ins.s, ++n, v); !b) return Status::failure(where + b.error());
                if (sqlite3_step(ins.s) != SQLITE_DONE) return Status::failure(where + lastError(db));
                ++count;
            }
        }
    }
    return Ok{};
}

// ---- putting an import in place ----
//
// The three stores are written as new files beside the current ones, synced, and only then
// named in a manifest; the manifest is the moment the import happens. Renames then put each
// new file in place, and a start-up that finds the manifest (the import was cut off) does the
// renames that are left. Without the manifest the new files are leftovers and are removed. So
// every moment of an import ends with all three stores old or all three new.

constexpr const char* kManifest = "import.manifest";
constexpr const char* kStagedSuffix = ".import-new";
const std::vector<std::string> kSidecars = {"-wal", "-shm", "-journal"};

std::vector<std::string> storeFiles() {
    std::vector<std::string> files = {kProfileFile};
    for (const auto& [file, schema] : stores()) files.push_back(file);
    return files;
}

std::vector<std::string> schemaNames() {
    std::vector<std::string> names = {"main"};
    for (std::size_t i = 1; i <= stores().size(); ++i) names.push_back("s" + std::to_string(i));
    return names;
}

void removeFile(const std::string& path) {
    if (pathFree(path)) return;  // most starts find nothing to clear
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

void removeStaged(const std::string& dataDir) {
    for (const auto& f : storeFiles()) {
        std::string staged = dataDir + "/" + f + kStagedSuffix;
        removeFile(staged);
        for (const auto& s : kSidecars) removeFile(staged + s);
    }
}

/// Every store VACUUMed INTO a file named `prefix` + its file name + `suffix`, each synced.
Status copyStores(sqlite3* db, const std::string& dataDir, const std::string& suffix, const std::string& what) {
    auto files = storeFiles();
    auto names = schemaNames();
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string copy = dataDir + "/" + files[i] + suffix;
        removeFile(copy);
        Stmt v(db, "VACUUM " + names[i] + " INTO ?1");
        sqlite3_bind_text(v.s, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
        if (!v.s || sqlite3_step(v.s) != SQLITE_DONE)
            return Status::failure("cannot " + what + " " + copy + ": " + lastError(db));
        if (auto s = syncFile(copy); !s) return s;
    }
    return Ok{};
}

/// Opens the staged profile with the staged stores attached, each in rollback-journal mode so
/// that closing it leaves exactly one file per store.
Status openStaged(const std::string& dataDir, Db& d) {
    std::string main = dataDir + "/" + kProfileFile + kStagedSuffix;
    if (sqlite3_open_v2(main.c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK)
        return Status::failure("cannot open " + main + ": " + lastError(d.db));
    sqlite3_busy_timeout(d.db, 2000);
    int i = 0;
    for (const auto& [file, schema] : stores()) {
        std::string as = "s" + std::to_string(++i);
        Stmt attach(d.db, "ATTACH DATABASE ?1 AS " + as);
        std::string path = dataDir + "/" + file + kStagedSuffix;
        sqlite3_bind_text(attach.s, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        if (!attach.s || sqlite3_step(attach.s) != SQLITE_DONE) return Status::failure("cannot open " + path + ": " + lastError(d.db));
    }
    for (const auto& n : schemaNames())
        if (auto s = exec(d.db, "PRAGMA " + n + ".journal_mode = DELETE; PRAGMA " + n + ".synchronous = FULL"); !s) return s;
    return Ok{};
}

/// The staged files named under the ones they replace, then the manifest gone: each step may
/// be done again after a cut.
Status putInPlace(const std::string& dataDir) {
    // The profile last: a game finds the new profile only when the other stores are new too.
    auto files = storeFiles();
    std::rotate(files.begin(), files.begin() + 1, files.end());
    for (const auto& f : files) {
        std::string current = dataDir + "/" + f, staged = current + kStagedSuffix;
        if (pathFree(staged)) continue;  // put in place before the cut
        // A log or journal left by the old file must never be played into the new one.
        for (const auto& s : kSidecars) removeFile(current + s);
        if (::rename(staged.c_str(), current.c_str()) != 0)
            return Status::failure("cannot put " + staged + " in place: " + std::strerror(errno));
    }
    if (auto s = syncFolderOf(dataDir + "/" + kManifest); !s) return s;
    if (::unlink((dataDir + "/" + kManifest).c_str()) != 0 && errno != ENOENT)
        return Status::failure(std::string("cannot remove the import manifest: ") + std::strerror(errno));
    return syncFolderOf(dataDir + "/" + kManifest);
}

std::string manifestText() {
    std::string text = std::string(kFormat) + " import manifest 1\n";
    for (const auto& f : storeFiles()) text += f + kStagedSuffix + " " + f + "\n";
    return text;
}

/// The new stores written and synced, the manifest written: from here on the import happens.
Status stageAndCommit(const std::string& dataDir, const Json& save, int& count) {
    {
        Db staged;
        if (auto s = openStaged(dataDir, staged); !s) return s;
        if (auto s = exec(staged.db, "BEGIN IMMEDIATE"); !s) return Status::failure("cannot start the import: " + s.error());
        if (auto s = writeAll(staged.db, save, count); !s) return s;
        if (auto s = exec(staged.db, "COMMIT"); !s) return s;
    }
    for (const auto& f : storeFiles())
        if (auto s = syncFile(dataDir + "/" + f + kStagedSuffix); !s) return s;
    return replaceFile(dataDir + "/" + kManifest, manifestText());
}

/// The store's own lock (the one a running game holds) on profile.db.
Result<StoreLock> lockStore(const std::string& dataDir) {
    StoreLock lock;
    if (auto s = lock.acquire(dataDir + "/" + kProfileFile); !s)
        return Result<StoreLock>::failure(dataDir + "/" + kProfileFile + ": " + s.error());
    return lock;
}

}  // namespace

Result<std::string> completeImport(const std::string& dataDir) {
    std::string manifest = dataDir + "/" + kManifest;
    if (isSymlink(manifest)) removeFile(manifest);  // never ours: a link is not a manifest
    if (pathFree(manifest)) {
        removeStaged(dataDir);  // an import cut off before it happened: nothing changed
        return std::string();
    }
    std::ifstream in(manifest, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str() != manifestText()) {
        // Not one the game wrote whole: the import never happened.
        removeFile(manifest);
        removeStaged(dataDir);
        return std::string("an unreadable import manifest was removed; the saved game is as it was");
    }
    if (auto s = putInPlace(dataDir); !s) return Result<std::string>::failure("an interrupted import could not be completed: " + s.error());
    return std::string("an interrupted import was completed");
}

Status exportSave(const std::string& dataDir, const std::string& file, const KeyCheck& checkKey) {
    auto lock = lockStore(dataDir);
    if (!lock) return Status::failure(lock.error());
    if (auto done = completeImport(dataDir); !done) return Status::failure(done.error());
    Db d;
    if (auto s = openAll(dataDir, d); !s) return s;
    Json save = {{"format", kFormat}, {"version", kSaveVersion}, {"profile", Json::object()}, {"stores", Json::object()}};
    {
        Stmt q(d.db, "SELECT key, type, value FROM main.prefs ORDER BY key");
        while (q.s && sqlite3_step(q.s) == SQLITE_ROW) {
            std::string key = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
            int type = sqlite3_column_int(q.s, 1);
            Json value = type == 1   ? Json(sqlite3_column_int(q.s, 2))
                         : type == 2 ? Json(static_cast<double>(static_cast<float>(sqlite3_column_double(q.s, 2))))
                                     : Json(reinterpret_cast<const char*>(sqlite3_column_text(q.s, 2)));
            save["profile"][key] = {{"type", typeName(type)}, {"value", value}};
        }
    }
    int i = 0;
    for (const auto& [name, schema] : stores()) {
        std::string as = "s" + std::to_string(++i);
        Json tables = Json::object();
        for (const auto& [table, cols] : tablesOf(d.db, as)) tables[table] = rowsOf(d.db, as, table);
        save["stores"][name] = tables;
    }
    // A file the import would refuse is no save: saying so now beats finding out on a new device.
    if (auto s = checkProfile(save["profile"], checkKey); !s)
        return Status::failure("cannot export: " + s.error() + ", which the import would refuse; nothing was written");
    // A half-written export never replaces a good one, nor does a power cut right after it.
    if (auto s = replaceFile(file, save.dump(1, ' ', false, Json::error_handler_t::replace) + "\n"); !s)
        return Status::failure("cannot write " + file + ": " + s.error());
    return Ok{};
}

Result<std::string> importSave(const std::string& dataDir, const std::string& file, const std::string& stamp,
                               const KeyCheck& checkKey) {
    auto fail = [&](const std::string& m) { return Result<std::string>::failure(file + ": " + m); };
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot read it (" + ec.message() + ")");
    if (size > kMaxFileBytes) return fail("larger than 16 MiB, not a save of this game");
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto checked = checkSave(ss.str(), file, checkKey);
    if (!checked) return Result<std::string>::failure(checked.error());
    const Json& save = *checked;

    auto lock = lockStore(dataDir);
    if (!lock) return Result<std::string>::failure(lock.error());
    if (auto done = completeImport(dataDir); !done) return Result<std::string>::failure(done.error());
    std::string suffix;
    {
        Db d;
        if (auto s = openAll(dataDir, d); !s) return Result<std::string>::failure(s.error());
        std::map<std::string, std::map<std::string, std::vector<Column>>> schema;
        int i = 0;
        for (const auto& [name, sql] : stores()) schema[name] = tablesOf(d.db, "s" + std::to_string(++i));
        if (save.contains("stores"))
            if (auto s = checkStores(save["stores"], schema); !s) return fail(s.error());
        // A second import in the same second keeps its own copy: numbered as files set aside are.
        auto free = freeNumberedSuffix([&](const std::string& n) {
            for (const auto& f : storeFiles())
                if (!pathFree(dataDir + "/" + f + ".before-import-" + stamp + n)) return false;
            return true;
        });
        if (!free) return Result<std::string>::failure("cannot find a free name for the copies of the current data");
        suffix = ".before-import-" + stamp + *free;
        if (auto s = copyStores(d.db, dataDir, suffix, "keep a copy as"); !s) return Result<std::string>::failure(s.error());
        if (auto s = copyStores(d.db, dataDir, kStagedSuffix, "stage the import in"); !s) {
            removeStaged(dataDir);
            return Result<std::string>::failure("the import was undone, nothing changed: " + s.error());
        }
    }
    int count = 0;
    if (auto s = stageAndCommit(dataDir, save, count); !s) {
        removeFile(dataDir + "/" + kManifest);
        removeStaged(dataDir);
        return Result<std::string>::failure("the import was undone, nothing changed: " + s.error());
    }
    if (auto s = putInPlace(dataDir); !s)
        return Result<std::string>::failure(s.error() + "; the next start of the game completes the import");
    return "imported " + std::to_string(count) + " keys and rows from " + file + "; the previous data is kept as " +
           kProfileFile + suffix + " and beside it";
}

Result<Json> checkSave(const std::string& text, const std::string& file, const KeyCheck& checkKey) {
    auto fail = [&](const std::string& m) { return Result<Json>::failure(file + ": " + m); };
    auto parsed = parseJson(text, file);
    if (!parsed) return Result<Json>::failure(parsed.error());
    const Json& save = *parsed;
    if (!save.is_object()) return fail("expected a JSON object");
    if (std::string twice = firstDuplicateKey(text); !twice.empty()) return fail(twice);
    if (save.value("format", Json()) != kFormat) return fail("format: not \"puka-save\"");
    const Json version = save.value("version", Json());
    if (!version.is_number_integer()) return fail("version: missing or not a whole number");
    if (version.is_number_unsigned() ? version.get<std::uint64_t>() > std::uint64_t(kSaveVersion)
                                     : version.get<std::int64_t>() > kSaveVersion)
        return fail("version " + version.dump() + " was written by a newer game; this one reads version 1");
    if (version.get<std::int64_t>() < 1) return fail("version: " + version.dump() + " is not a save version");
    for (const auto& [k, v] : save.items())
        if (k != "format" && k != "version" && k != "profile" && k != "stores") return fail(shortText(Json(k)) + ": unknown part of a save");
    if (!save.contains("profile")) return fail("profile: missing");
    if (auto s = checkProfile(save["profile"], checkKey); !s) return fail(s.error());
    if (save.contains("stores") && !save["stores"].is_object()) return fail("stores: expected an object of store files");
    return *parsed;
}

}  // namespace puka
