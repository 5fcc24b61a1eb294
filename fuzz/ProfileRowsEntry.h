// Fuzz entry: the rows of a stored profile. The input is cut into rows (a key, the stored type
// number, the value's SQLite storage class and its bytes), written into a real profile.db as
// any program could have left them, then opened and read by the game's store; a change is
// committed and the file opened again. Beyond not crashing: the committed change is there
// after the reopen, whatever rows were beside it.
#pragma once
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "platform/SqlitePrefBackend.h"

namespace puka::fuzz {

inline constexpr std::size_t kMaxRowsInput = 16 * 1024;  // bytes

/// A folder of this process for the profile file, removed at exit.
inline const std::string& rowsFolder() {
    static const std::string folder = [] {
        char templ[] = "/tmp/puka-fuzz-rows-XXXXXX";
        const char* made = ::mkdtemp(templ);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

/// Reads one row: [type][storage][key length][key][value length][value]; false at the end.
inline bool nextRow(const std::uint8_t*& p, const std::uint8_t* end, int& type, int& storage, std::string& key,
                    std::string& value) {
    if (end - p < 3) return false;
    type = static_cast<int>(p[0] % 6) - 1;  // -1 .. 4: the three real types and neighbours
    storage = p[1] % 5;                     // integer, float, text, blob, null
    std::size_t keyLength = std::min<std::size_t>(p[2], static_cast<std::size_t>(end - p - 3));
    key.assign(reinterpret_cast<const char*>(p + 3), keyLength);
    p += 3 + keyLength;
    std::size_t valueLength = p < end ? std::min<std::size_t>(*p, static_cast<std::size_t>(end - p - 1)) : 0;
    value.assign(p < end ? reinterpret_cast<const char*>(p + 1) : "", valueLength);
    p += p < end ? 1 + valueLength : 0;
    return true;
}

inline void bindValue(sqlite3_stmt* s, int storage, const std::string& v) {
    std::int64_t n = 0;
    for (std::size_t i = 0; i < v.size() && i < 8; ++i) n |= std::int64_t{static_cast<unsigned char>(v[i])} << (8 * i);
    double d = 0;
    if (v.size() >= sizeof d) std::memcpy(&d, v.data(), sizeof d);
    switch (storage) {
        case 0: sqlite3_bind_int64(s, 3, n); break;
        case 1: sqlite3_bind_double(s, 3, d); break;
        case 2: sqlite3_bind_text(s, 3, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); break;
        case 3: sqlite3_bind_blob(s, 3, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); break;
        default: sqlite3_bind_null(s, 3); break;
    }
}

inline bool writeRows(const std::string& path, const std::uint8_t* data, std::size_t size) {
    ::unlink(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return sqlite3_close(db), false;
    sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &s, nullptr);
    const std::uint8_t* p = data;
    int type = 0, storage = 0;
    std::string key, value;
    while (nextRow(p, data + size, type, storage, key, value)) {
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 2, type);
        bindValue(s, storage, value);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return sqlite3_close(db) == SQLITE_OK;
}

inline bool profileRows(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxRowsInput) return true;
    const std::string path = rowsFolder() + "/profile.db";
    if (!writeRows(path, data, size)) return true;
    Log log;
    auto backend = SqlitePrefBackend::open(path, log);
    if (!backend) return !backend.error().empty();
    {
        PrefStore store(std::move(*backend));
        store.setInt("zzFuzzCommitted", static_cast<std::int32_t>(size));
        if (!store.commit()) return true;  // a refusal is logged and kept pending; nothing to check
    }  // closed, and its lock released, before the reopen
    Log again;
    auto reopened = SqlitePrefBackend::open(path, again);
    if (!reopened) return false;
    auto values = (*reopened)->loadAll();
    auto it = values.find("zzFuzzCommitted");
    return it != values.end() && it->second == PrefValue(static_cast<std::int32_t>(size));
}

}  // namespace puka::fuzz
