/*
 * Gives the reliability tests their own disk space and a second view of what the game saved.
 * TempDir owns a folder for its lifetime, and fixtureAssets builds on realAssets to lay test
 * scenes over copied game data. readProfile and writeProfile go through the SqlitePrefBackend,
 * while integrityCheck talks to SQLite directly, so the state of a database is judged apart from
 * that backend.
 */
#include "TestFiles.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Query.h"
#include "platform/SqlitePrefBackend.h"

namespace puka::reliability {

namespace fs = std::filesystem;

namespace {
const std::string kFixtureScenes = std::string(PUKA_TEST_FIXTURES) + "/../reliability/scenes";
}

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string.
    std::string tmpl = (fs::temp_directory_path() / "puka-rel-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
}

TempDir::~TempDir() {
    // The error_code overloads report a failed step in ec; an exception leaving a destructor would
    // end the test program.
    std::error_code ec;
    // A test may have made parts read-only; the owner can always restore them.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempDir::folder(const std::string& name) const {
    std::string p = file(name);
    fs::create_directories(p);
    return p;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string realAssets(const TempDir& dir) {
    std::string to = dir.file("assets");
    fs::copy(PUKA_TEST_ASSETS, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return to;
}

std::string fixtureAssets(const TempDir& dir) {
    std::string to = realAssets(dir);
    fs::create_directories(to + "/scenes");
    // Only scenes sharing a file name with a fixture are replaced; other scenes from the real data
    // stay in the copy.
    for (const auto& e : fs::directory_iterator(kFixtureScenes))
        fs::copy_file(e.path(), to + "/scenes/" + e.path().filename().string(), fs::copy_options::overwrite_existing);
    return to;
}

bool realScenesPresent() {
    for (const char* s : {"Intro", "Menu", "Gameplay"})
        if (!fs::exists(std::string(PUKA_TEST_ASSETS) + "/scenes/" + s + ".json")) return false;
    return true;
}

std::optional<Profile> readProfile(const std::string& dataDir, std::string& error) {
    Log log;
    auto backend = SqlitePrefBackend::open(dataDir + "/profile.db", log);
    if (!backend) {
        error = backend.error();
        return std::nullopt;
    }
    return (*backend)->loadAll();
}

bool writeProfile(const std::string& dataDir, const Profile& values) {
    Log log;
    auto backend = SqlitePrefBackend::open(dataDir + "/profile.db", log);
    if (!backend) return false;
    std::vector<PrefChange> batch;
    for (const auto& [k, v] : values) batch.push_back({k, v});
    return (*backend)->writeBatch(batch).ok();
}

std::string integrityCheck(const std::string& dbPath) {
    // sqlite3_open_v2 can hand back a handle even when it fails, which is why the message is read
    // from db and both paths reach sqlite3_close.
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        out = std::string("cannot open: ") + sqlite3_errmsg(db);
    } else {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        else
            out = std::string("check failed: ") + sqlite3_errmsg(db);
        // The statement must go before the connection, since sqlite3_close refuses while one is
        // open; a null statement is accepted.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// Keys come out in map order. Strings are quoted to tell them from numbers: under the key a, the
// int 5 prints a=5 and the string prints a="5".
std::string describe(const Profile& p) {
    std::string out;
    for (const auto& [k, v] : p) {
        out += out.empty() ? "" : " ";
        out += k + "=";
        if (auto* i = std::get_if<std::int32_t>(&v))
            out += std::to_string(*i);
        else if (auto* f = std::get_if<float>(&v))
            out += formatFloat(*f);
        else
            out += "\"" + std::get<std::string>(v) + "\"";
    }
    return out.empty() ? "(empty)" : out;
}

}  // namespace puka::reliability
