// A damaged, foreign, read-only or out-of-space profile, met by the real binary. An unusable
// file is moved aside byte for byte and a fresh profile starts (with a notice); a file the
// game may not write stops it with a message and is left alone; a full disk costs at most the
// frames that could not be written, never the profile.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "ChildProcess.h"
#include "TestFiles.h"

namespace puka::reliability {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
// 400 values of 64 bytes come to 25,600 bytes, well past the 12,288 that the overwritten-page case
// cuts at; substr throws if the file is shorter than its start offset.
constexpr std::size_t kManyKeys = 400;  // spreads the profile over several database pages

// The same seed gives the same bytes on every run, so a failing case can be repeated.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

/// A real profile file of several pages, checkpointed into one file.
std::string realProfileBytes(const TempDir& dir) {
    std::string data = dir.folder("source");
    Profile p;
    for (std::size_t i = 0; i < kManyKeys; ++i) p["key" + std::to_string(i)] = std::string(64, 'v');
    writeProfile(data, p);
    return readFile(data + "/profile.db");
}

// Lets SQLite itself write a valid database with the given schema, then hands back its raw bytes.
// The connection is closed before the read so that the file is complete.
std::string sqliteFile(const TempDir& dir, const std::string& schema) {
    std::string path = dir.file("made.db");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string bytes = readFile(path);
    // Each call reuses the name made.db. Left in place, the table prefs from one call would clash
    // with the view prefs of the next.
    fs::remove(path);
    return bytes;
}

std::vector<fs::path> asideFiles(const std::string& data) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(data)) {
        std::string n = e.path().filename().string();
        // SQLite's companion files share the profile's prefix; leaving them out makes one
        // set-aside profile count as one entry.
        bool sidecar = n.ends_with("-wal") || n.ends_with("-shm") || n.ends_with("-journal");
        if (n.rfind("profile.db.corrupt-", 0) == 0 && !sidecar) out.push_back(e.path());
    }
    return out;
}

class CorruptProfile : public ::testing::Test {
protected:
    void SetUp() override {
        assets_ = fixtureAssets(dir_);
        script_ = dir_.file("session.script");
        // Mcoin is printed before the menu loads, so it shows what the profile held at the start.
        // The single purchase adds 50 diamonds, so a profile without any ends at exactly 50.
        writeFile(script_,
                  "print pref Mcoin\nload Menu\nframes 130\npress buyDiamonds 2\nframes 1\nprint pref Mdiamond\n");
    }
    TempDir dir_;
    std::string assets_, script_;
};

TEST_F(CorruptProfile, UnusableFileIsSetAsideWithItsBytesAndAFreshProfileStarts) {
    std::string real = realProfileBytes(dir_);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The header's length is given as 16 because the literal holds a zero byte that would
    // otherwise end the string. The mid-page cut works for any page count: half of a multiple of
    // 4096 is a multiple of 2048, so adding 100 never lands on a page boundary. The overwritten
    // page is the third, bytes 8192 to 12287.
    const Case cases[] = {
        {"random bytes", randomBytes(8192, 1)},
        {"random bytes behind a database header", std::string("SQLite format 3\0", 16) + randomBytes(8176, 2)},
        {"truncated to its first page", real.substr(0, 4096)},
        {"truncated mid-page", real.substr(0, real.size() / 2 + 100)},
        {"a page overwritten", real.substr(0, 8192) + randomBytes(4096, 3) + real.substr(12288)},
        {"a prefs table of another shape", sqliteFile(dir_, "CREATE TABLE prefs(name TEXT, amount REAL)")},
        {"prefs is a view", sqliteFile(dir_, "CREATE TABLE t(x); CREATE VIEW prefs AS SELECT x FROM t")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index names its folder, so files set aside by one case are not counted in the
        // next. The subtraction needs c to be a reference into the array, not a copy.
        std::string data = dir_.folder(std::string("data-") + std::to_string(&c - cases));
        writeFile(data + "/profile.db", c.bytes);
        ChildResult r = runGame(assets_, data, script_);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << r.describe() << "\n" << r.err;
        EXPECT_NE(r.err.find("set aside as profile.db.corrupt-"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("pref Mcoin = <absent>"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("pref Mdiamond = 50"), std::string::npos) << "the fresh profile works: " << r.out;
        auto aside = asideFiles(data);
        ASSERT_EQ(aside.size(), 1u);
        // Compared inside EXPECT_TRUE, so a mismatch prints the message and not kilobytes of
        // binary data.
        EXPECT_TRUE(readFile(aside[0].string()) == c.bytes) << "the set-aside file must keep the player's bytes";
        EXPECT_EQ(integrityCheck(data + "/profile.db"), "ok");
    }
}

// SQLite takes a zero-length file as an empty database, and unrelated tables don't stand in the
// way of prefs, so neither case may be set aside.
TEST_F(CorruptProfile, EmptyFileOrOtherTablesAreUsedAsTheyAre) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"a database with other tables",
         sqliteFile(dir_, "CREATE TABLE notes(x); INSERT INTO notes VALUES('keep me')")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data = dir_.folder(std::string("data-") + std::to_string(&c - cases));
        writeFile(data + "/profile.db", c.bytes);
        ChildResult r = runGame(assets_, data, script_);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << r.describe() << "\n" << r.err;
        EXPECT_TRUE(asideFiles(data).empty());
        EXPECT_NE(r.out.find("pref Mdiamond = 50"), std::string::npos) << r.out;
    }
    // This is the folder the loop made for index 1, the notes database; reordering the cases would
    // break this lookup.
    std::string data = dir_.file("data-1");
    sqlite3* db = nullptr;
    sqlite3_open((data + "/profile.db").c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT x FROM notes", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // The text belongs to the statement, so it has to be compared before the finalize below.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "keep me");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// Root ignores file modes, so the game runs as nobody here; without root the case is skipped.
TEST_F(CorruptProfile, ReadOnlyFileOrFolderStopsTheGameAndIsLeftAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the game as another user";
    ::chmod(dir_.path().c_str(), 0755);  // nobody must reach the game data and the folders
    const Profile saved = {{"Mcoin", 77}};
    struct Case {
        const char* name;
        bool folderWritable;
        const char* message;
    };
    // In the first case only the file refuses writes; in the second the folder stays root's with
    // mode 0755, so nobody can't create files beside the profile either.
    const Case cases[] = {
        {"read-only profile", true, "profile.db: it is read-only"},
        {"read-only data folder", false, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data = dir_.folder(std::string("ro-") + std::to_string(&c - cases));
        ASSERT_TRUE(writeProfile(data, saved));
        std::string before = readFile(data + "/profile.db");
        ::chmod((data + "/profile.db").c_str(), 0444);
        ::chmod(data.c_str(), 0755);
        // Only the folder changes owner. The profile stays root's with mode 0444, so nobody can't
        // simply make it writable again.
        if (c.folderWritable) { ASSERT_EQ(::chown(data.c_str(), kNobody, kNobody), 0); }
        ChildOptions as;
        as.runAsUser = kNobody;
        as.runAsGroup = kNobody;
        ChildResult r = runGame(assets_, data, script_, {}, as);
        EXPECT_TRUE(r.exited && r.exitCode == 1) << r.describe() << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(readFile(data + "/profile.db") == before);
        // Renaming depends on the folder's permissions, so in the writable case the game could
        // have moved the file. Finding none shows it chose not to.
        EXPECT_TRUE(asideFiles(data).empty());
    }
}

// A file-size limit in the child stands for a disk that fills up: at boot, or after some
// frames were saved. The game never dies of it, says what failed, and what it had saved stays.
TEST_F(CorruptProfile, FullDiskKeepsEverySavedFrame) {
    const Profile saved = {{"Mcoin", 123}, {"Mdiamond", 7}};
    std::string session = "load Menu\nframes 130\n";
    // Twenty purchases of 50 take the saved 7 diamonds to 1007 when every frame is stored.
    for (int i = 0; i < 20; ++i) session += "press buyDiamonds 2\nframes 1\n";  // +50 diamonds a frame
    writeFile(script_, session + "print pref Mdiamond\nprint banner\nprint log\n");
    // The limit applies to each file separately, not to the folder's total. At 0 no file can take
    // a single byte; the larger values let some writes through first.
    const long limits[] = {0, 16 * 1024, 40 * 1024, 64 * 1024, 80 * 1024};
    int filledMidSession = 0;
    for (long limit : limits) {
        SCOPED_TRACE("file size limit " + std::to_string(limit));
        std::string data = dir_.folder("full-" + std::to_string(limit));
        // Written by the test process, which is not under the limit, so the profile is whole
        // before the child starts.
        ASSERT_TRUE(writeProfile(data, saved));
        ChildOptions limited;
        limited.fileSizeLimit = limit;
        ChildResult r = runGame(assets_, data, script_, {}, limited);
        ASSERT_TRUE(r.exited) << r.describe() << "\n" << r.err;
        // Exit 1 means the game stopped at boot, so the message must name the profile and the
        // checks on session progress below are skipped.
        if (r.exitCode == 1) {
            EXPECT_NE(r.err.find("profile.db"), std::string::npos) << r.err;
        } else {
            // 4: the session ran but its last progress could not be saved.
            EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 4) << r.err;
        }

        ASSERT_EQ(integrityCheck(data + "/profile.db"), "ok");
        std::string error;
        auto after = readProfile(data, error);
        ASSERT_TRUE(after) << error;
        EXPECT_EQ(std::get<std::int32_t>((*after)["Mcoin"]), 123);
        int diamonds = std::get<std::int32_t>((*after)["Mdiamond"]);
        // Whole purchases only: 7, 57, 107 and so on up to 1007. A value such as 320 fails, since
        // 313 is not a multiple of 50.
        EXPECT_TRUE(diamonds >= 7 && diamonds <= 1007 && (diamonds - 7) % 50 == 0) << diamonds;
        if (r.exitCode != 1) {
            // Checks both directions: 357 diamonds with exit 0 would hide a loss, and 1007 with
            // exit 4 would report one that didn't happen.
            EXPECT_EQ(r.exitCode == 4, diamonds != 1007) << "exit 4 exactly when progress was lost\n" << r.err;
        }
        // The expectation above doesn't stop the test, so both conditions are tested again before
        // the run counts as filled mid-session.
        if (r.exitCode == 4 && diamonds != 1007) {
            EXPECT_NE(r.out.find("saving the profile failed"), std::string::npos) << "an unsaved frame must be logged";
            EXPECT_NE(r.out.find("banner = Your progress can't be saved"), std::string::npos)
                << "the player is told\n" << r.out;
            ++filledMidSession;
        }
        EXPECT_TRUE(asideFiles(data).empty()) << "a full disk is not a corrupt profile";
    }
    // Without this, the test could pass with every limit either stopping the game at boot or never
    // being reached, and the log and banner checks would not have run.
    EXPECT_GE(filledMidSession, 1) << "some limit must let the game start and then fill the disk";
}

}  // namespace
}  // namespace puka::reliability
