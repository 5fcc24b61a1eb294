/*
 * Turns the profile database and the stores beside it into one JSON file and back. Both directions
 * begin with openAll(), which joins the databases on a single connection, so one transaction can
 * span them and each store is addressed by an alias taken from its place in stores(). Import
 * checks the whole document before it changes a row: the profile against fixed rules, the stores
 * against the columns of the live tables. It then copies the databases aside and replaces the rows
 * in one transaction. Failures come back as text, to which callers add the place where they
 * happened.
 */
#include "platform/SaveTransfer.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "platform/DesktopGamesService.h"
#include "platform/DesktopNotifications.h"
#include "platform/DesktopSqlite.h"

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

/// Ranges of the profile's known keys; other keys only need a well-formed value.
struct Range {
    const char* key;  // exact key, or a prefix ending in '*'
    double lo, hi;
};
constexpr double kBig = std::numeric_limits<std::int32_t>::max();
// Both limits are inclusive: skins accepts 0 and 9 and refuses 10. A name that fits two entries
// gets the first one.
constexpr Range kRanges[] = {
    {"Mcoin", 0, kBig},        {"Mdiamond", 0, kBig},      {"Mheart", 0, kBig},      {"Menergy", 0, kBig},
    {"Mtimes", 0, 1e9},        {"Mticket", 0, kBig},       {"Mlucky", 0, kBig},      {"Mmagnet", 0, kBig},
    {"Mgun", 0, kBig},         {"Msupport", 0, kBig},      {"temphearts", 0, kBig},  {"shield", 0, kBig},
    {"skins", 0, 9},           {"Vshield*", 0, kBig},      {"skinpv*", 0, kBig},     {"quest*", 0, kBig},
    {"cekquest*", 0, kBig},    {"SOUND", 0, 1},            {"ReducedMotion", 0, 1},  {"FrameSaver", 0, 1},
    {"VolMusic", 0, 100},      {"VolAmbience", 0, 100},    {"VolEffects", 0, 100},   {"DesktopReminders", 0, 1},
    {"Mtutorial", 0, 1},       {"ratemenow", 0, 1},        {"clickend", 0, kBig},    {"Mcode", 0, kBig},
};

const Range* rangeOf(const std::string& key) {
    for (const auto& r : kRanges) {
        std::string k = r.key;
        // rfind() with position 0 compares only at the start of the key. "quest*" thus fits
        // quest12 and plain quest but not cekquest1, which has an entry of its own.
        if (k.back() == '*' ? key.rfind(k.substr(0, k.size() - 1), 0) == 0 : key == k) return &r;
    }
    return nullptr;
}

std::string shortText(const Json& v) {
    std::string s = v.dump();
    // Keeps messages short: a dump of 50 bytes is cut to 37 plus the three dots, 40 in all.
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

Status checkProfile(const Json& profile) {
    if (!profile.is_object()) return Status::failure("profile: expected an object of keys");
    for (const auto& [key, entry] : profile.items()) {
        const std::string at = "profile." + key;
        if (key.empty() || key.size() > kMaxKeyBytes) return Status::failure(at + ": a key must be 1 to 256 bytes");
        // The size test refuses extra members, and the contains() tests must come first because
        // reading a missing key from a const object is undefined.
        if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") || entry.size() != 2)
            return Status::failure(at + ": expected {\"type\": ..., \"value\": ...}");
        const Json& t = entry["type"];
        const Json& v = entry["value"];
        std::string type = t.is_string() ? t.get<std::string>() : "";
        if (type == "int") {
            // A number written as 3.0 is a float to the JSON parser and is refused here, even
            // though its value is whole.
            if (!v.is_number_integer()) return Status::failure(at + ".value: " + shortText(v) + " is not an integer");
            auto n = v.get<std::int64_t>();
            if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
                return Status::failure(at + ".value: " + shortText(v) + " is out of the 32-bit range");
        } else if (type == "float") {
            // 3.0e38 lies just below the largest float, about 3.4e38, so the cast to float in
            // writeAll() cannot overflow to infinity.
            if (!v.is_number() || !std::isfinite(v.get<double>()) || std::abs(v.get<double>()) > 3.0e38)
                return Status::failure(at + ".value: " + shortText(v) + " is not a finite number");
        } else if (type == "text") {
            if (!v.is_string()) return Status::failure(at + ".value: " + shortText(v) + " is not text");
            if (v.get<std::string>().size() > kMaxTextBytes) return Status::failure(at + ".value: text longer than 64 KiB");
        } else {
            return Status::failure(at + ".type: " + shortText(t) + " is not \"int\", \"float\" or \"text\"");
        }
        // Text is left out because get<double>() throws on a string. For numbers the message names
        // the limit: skins at 10 gives "10 is above 9.0".
        if (const Range* r = rangeOf(key); r && type != "text") {
            double x = v.get<double>();
            if (x < r->lo) return Status::failure(at + ".value: " + shortText(v) + " is below " + shortText(Json(r->lo)));
            if (x > r->hi) return Status::failure(at + ".value: " + shortText(v) + " is above " + shortText(Json(r->hi)));
        }
    }
    return Ok{};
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

// Must run before the transaction starts, because VACUUM fails inside one.
Status backUp(sqlite3* db, const std::string& dataDir, const std::string& stamp) {
    std::vector<std::pair<std::string, std::string>> files = {{"main", kProfileFile}};
    int i = 0;
    for (const auto& [file, schema] : stores()) files.push_back({"s" + std::to_string(++i), file});
    for (const auto& [as, file] : files) {
        std::string copy = dataDir + "/" + file + ".before-import-" + stamp;
        std::error_code ec;
        // VACUUM INTO refuses a target that already has content. An error from the removal is
        // ignored here, since a file still in the way makes the VACUUM fail.
        std::filesystem::remove(copy, ec);
        Stmt v(db, "VACUUM " + as + " INTO ?1");
        sqlite3_bind_text(v.s, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
        if (!v.s || sqlite3_step(v.s) != SQLITE_DONE) return Status::failure("cannot keep a copy as " + copy + ": " + lastError(db));
    }
    return Ok{};
}

}  // namespace

Status exportSave(const std::string& dataDir, const std::string& file) {
    Db d;
    // Creates whatever databases and tables are absent, so exporting from a fresh folder gives a
    // file with an empty profile and empty tables.
    if (auto s = openAll(dataDir, d); !s) return s;
    Json save = {{"format", kFormat}, {"version", kSaveVersion}, {"profile", Json::object()}, {"stores", Json::object()}};
    {
        Stmt q(d.db, "SELECT key, type, value FROM main.prefs ORDER BY key");
        while (q.s && sqlite3_step(q.s) == SQLITE_ROW) {
            std::string key = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
            int type = sqlite3_column_int(q.s, 1);
            // The stored type picks how the value is read: 1 as a 32-bit integer, 2 as a float,
            // anything else as text, matching typeName().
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
    // Kept beside the target, so the rename stays within one file system. The inner block closes
    // the stream before the file is renamed.
    std::string tmp = file + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << save.dump(1) << '\n';
        if (!out.flush()) return Status::failure("cannot write " + file);
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);  // a half-written export never replaces a good one
    if (ec) return Status::failure("cannot write " + file + ": " + ec.message());
    return Ok{};
}

// The cheap checks come first and need no database, so a file refused for its format, version or
// profile leaves the data folder untouched. The stores can be checked only after openAll(),
// because their rules are read from the live tables.
Result<std::string> importSave(const std::string& dataDir, const std::string& file, const std::string& stamp) {
    auto fail = [&](const std::string& m) { return Result<std::string>::failure(file + ": " + m); };
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot read it (" + ec.message() + ")");
    // Tested before reading, so an oversized file is never loaded into memory.
    if (size > kMaxFileBytes) return fail("larger than 16 MiB, not a save of this game");
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto parsed = parseJson(ss.str(), file);
    if (!parsed) return Result<std::string>::failure(parsed.error());
    const Json& save = *parsed;
    if (!save.is_object()) return fail("expected a JSON object");
    // value() gives null for a missing key, which fails the comparison like a wrong format does.
    // It throws on anything but an object, hence the test before it.
    if (save.value("format", Json()) != kFormat) return fail("format: not \"puka-save\"");
    const Json version = save.value("version", Json());
    if (!version.is_number_integer()) return fail("version: missing or not a whole number");
    if (version.get<std::int64_t>() > kSaveVersion)
        return fail("version " + version.dump() + " was written by a newer game; this one reads version 1");
    if (version.get<std::int64_t>() < 1) return fail("version: " + version.dump() + " is not a save version");
    // An unknown part is refused rather than silently dropped.
    for (const auto& [k, v] : save.items())
        if (k != "format" && k != "version" && k != "profile" && k != "stores") return fail(k + ": unknown part of a save");
    if (!save.contains("profile")) return fail("profile: missing");
    if (auto s = checkProfile(save["profile"]); !s) return fail(s.error());

    Db d;
    if (auto s = openAll(dataDir, d); !s) return Result<std::string>::failure(s.error());
    std::map<std::string, std::map<std::string, std::vector<Column>>> schema;
    int i = 0;
    for (const auto& [name, sql] : stores()) schema[name] = tablesOf(d.db, "s" + std::to_string(++i));
    if (save.contains("stores"))
        if (auto s = checkStores(save["stores"], schema); !s) return fail(s.error());

    if (auto s = backUp(d.db, dataDir, stamp); !s) return Result<std::string>::failure(s.error());
    // IMMEDIATE takes the write lock now, so a competing writer is met here, before any row is
    // deleted, and not halfway through.
    if (auto s = exec(d.db, "BEGIN IMMEDIATE"); !s) return Result<std::string>::failure("cannot start the import: " + s.error());
    int count = 0;
    // By the time this returns, the statements inside writeAll() are finalized, so none is left
    // open when the rollback runs.
    if (auto s = writeAll(d.db, save, count); !s) {
        (void)exec(d.db, "ROLLBACK");
        return Result<std::string>::failure("the import was undone, nothing changed: " + s.error());
    }
    // A commit that fails as busy leaves the transaction open, so it has to be rolled back
    // explicitly.
    if (auto s = exec(d.db, "COMMIT"); !s) {
        (void)exec(d.db, "ROLLBACK");
        return Result<std::string>::failure("the import was undone, nothing changed: " + s.error());
    }
    // count adds profile keys and store rows together: 3 keys and 2 rows are reported as 5.
    return "imported " + std::to_string(count) + " keys and rows from " + file + "; the previous data is kept as " +
           kProfileFile + ".before-import-" + stamp + " and beside it";
}

}  // namespace puka
