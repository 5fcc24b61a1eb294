/*
 * Opens the profile store on damaged, odd, write-protected and full-disk files and checks which of
 * three outcomes follows: the old file set aside and a fresh store started, the file opened in
 * place, or a failure that leaves the files alone. Small helpers build the file contents, and the
 * corrupt ones all run through one parameterized test. Steps that give up root or limit file sizes
 * run in a forked child, because the test runner could not go back on them; the child answers with
 * an exit code and a text. A file set aside shows as a stamped copy, a notice for the player and a
 * log line.
 */
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>

#include "PlatformTestUtil.h"
#include "platform/SqlitePrefBackend.h"

namespace puka {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// A fixed stamp makes the set-aside name predictable: profile.db.corrupt-20240102-030405.
constexpr const char* kStamp = "20240102-030405";
constexpr std::size_t kRealDbRows = 200;   // enough rows that the file spans many pages
constexpr std::size_t kPageSize = 4096;    // bytes; SQLite's default page size
// Serves as both the user id and the group id when a child gives up root.
constexpr uid_t kNobody = 65534;

// The 32-bit seed wraps around by design, and the top byte is taken because the low bits of such a
// generator repeat after a short cycle. The same seed gives the same bytes, so a failing case can
// be run again.
std::string pseudoRandomBytes(std::size_t n, std::uint32_t seed) {
    std::string out(n, '\0');
    for (auto& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

// The bytes of a healthy store, checkpointed and closed, as the game leaves it.
std::string realStoreBytes(const std::string& scratchDir) {
    std::string path = scratchDir + "/real.db";
    Log log;
    {
        // The store must be closed by the end of this block, before the file is read: rows still
        // waiting in a side log would not be among the main file's bytes.
        auto store = SqlitePrefBackend::open(path, log);
        std::vector<PrefChange> batch;
        // 200 values of 400 bytes are at least 80,000 bytes, or more than 19 pages, so the pages
        // that the damaged case overwrites lie well inside the file.
        for (std::size_t i = 0; i < kRealDbRows; ++i)
            batch.push_back({"key" + std::to_string(i), std::string(400, char('a' + i % 26))});
        // The && keeps value() from being reached when the open failed.
        EXPECT_TRUE(store.ok() && store.value()->writeBatch(batch).ok());
    }
    return readFile(path);
}

// The sql helper returns an empty string for a statement that yields no rows and "error: ..." when
// it fails, so comparing with "" proves that the table or view was made.
std::string otherSchemaBytes(const std::string& scratchDir, const std::string& ddl) {
    std::string path = scratchDir + "/other.db";
    EXPECT_EQ(test::sql(path, ddl), "");
    return readFile(path);
}

// The contents come from a function, not a stored string, so stores are built inside the running
// test, in its own scratch folder, and not while the table is set up.
struct CorruptCase {
    const char* name;
    std::function<std::string(const std::string& scratch)> bytes;
};

// The cases go from files that are no database, through broken copies of a real one, to sound
// databases whose prefs is not the expected table. The length 16 takes in the literal's closing
// zero byte, which belongs to SQLite's magic. SQLite's header is 100 bytes, so 60 bytes end inside
// it. The damaged pages run from byte 8192 to 24576, pages 3 to 6, which leaves the header intact.
const CorruptCase kCorruptCases[] = {
    {"random bytes", [](auto&) { return pseudoRandomBytes(3 * kPageSize, 7); }},
    {"zeros", [](auto&) { return std::string(kPageSize, '\0'); }},
    {"short garbage", [](auto&) { return std::string("not a database\n"); }},
    {"valid magic then garbage", [](auto&) { return std::string("SQLite format 3", 16) + pseudoRandomBytes(kPageSize, 3); }},
    {"truncated real store", [](auto& s) { auto b = realStoreBytes(s); return b.substr(0, b.size() / 2); }},
    {"truncated inside the header", [](auto& s) { return realStoreBytes(s).substr(0, 60); }},
    {"garbage header", [](auto& s) { auto b = realStoreBytes(s); b.replace(0, 16, "GARBAGE-HEADER!!"); return b; }},
    {"damaged pages", [](auto& s) { auto b = realStoreBytes(s); b.replace(2 * kPageSize, 4 * kPageSize, pseudoRandomBytes(4 * kPageSize, 5)); return b; }},
    {"prefs with other columns", [](auto& s) { return otherSchemaBytes(s, "CREATE TABLE prefs(name TEXT, score INTEGER)"); }},
    {"prefs key not primary", [](auto& s) { return otherSchemaBytes(s, "CREATE TABLE prefs(key TEXT, type INTEGER, value)"); }},
    {"prefs is a view", [](auto& s) { return otherSchemaBytes(s, "CREATE VIEW prefs AS SELECT 1 AS key, 2 AS type, 3 AS value"); }},
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure, where it would
// otherwise dump the struct's raw bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class CorruptProfileTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptProfileTest, IsSetAsideWithNoticeAndFreshStoreStarts) {
    // Real stores are built in `scratch`, so nothing but the damaged file lies in the folder that
    // is opened.
    TempDir dir, scratch;
    const std::string db = dir.file("profile.db");
    const std::string original = GetParam().bytes(scratch.path());
    ASSERT_FALSE(original.empty());
    writeFile(db, original);
    Log log;
    std::vector<std::string> notices;

    auto opened = openProfileStore(dir.path(), log, notices, kStamp);

    ASSERT_TRUE(opened.ok()) << opened.error();
    const std::string aside = db + ".corrupt-" + kStamp;
    // The old file must survive byte for byte, since it may be all that is left of the player's
    // data.
    EXPECT_EQ(readFile(aside), original);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::string("Your saved profile could not be read and was set aside as profile.db.corrupt-") +
                              kStamp + "; a new profile was started.");
    ASSERT_FALSE(log.lines().empty());
    // Finding the text with rfind at position 0 is a test for a prefix; the reason inside the
    // parenthesis is left open, as it differs from case to case.
    EXPECT_EQ(log.lines()[0].rfind("error: profile store: " + db + " is not a usable database (", 0), 0u) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(aside), std::string::npos);

    EXPECT_TRUE(opened.value()->loadAll().empty());
    ASSERT_TRUE(opened.value()->writeBatch({{"coins", std::int32_t{3}}}).ok());
    // Closes the fresh store before it is opened again. The second open has to accept it without a
    // notice and find the one stored key.
    opened.value().reset();
    std::vector<std::string> again;
    auto reopened = openProfileStore(dir.path(), log, again, kStamp);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(reopened.value()->loadAll().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Inputs, CorruptProfileTest, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "random bytes" becomes "random_bytes". Case names must
                             // stay distinct after this change.
                             std::string n = info.param.name;
                             for (auto& c : n) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// Files that look odd but hold nothing wrong must open in place, keeping their data.
TEST(ProfileStoreOpen, UsableOddFilesOpenInPlace) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> prepare;
        std::size_t rows;
    };
    // SQLite takes an empty file for a new, empty database, and it ignores a write-ahead log whose
    // header does not check out. Neither file is therefore a reason to set the profile aside.
    const Case cases[] = {
        {"zero-byte file", [](auto& d) { writeFile(d.file("profile.db"), ""); }, 0},
        {"garbage log beside a good store",
         [](auto& d) {
             writeFile(d.file("profile.db"), realStoreBytes(d.path()));
             writeFile(d.file("profile.db-wal"), pseudoRandomBytes(5000, 9));
         },
         kRealDbRows},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.prepare(dir);
        Log log;
        std::vector<std::string> notices;
        auto opened = openProfileStore(dir.path(), log, notices, kStamp);
        ASSERT_TRUE(opened.ok()) << opened.error();
        EXPECT_TRUE(notices.empty());
        EXPECT_FALSE(std::filesystem::exists(dir.file(std::string("profile.db.corrupt-") + kStamp)));
        EXPECT_EQ(opened.value()->loadAll().size(), c.rows);
    }
}

TEST(ProfileStoreOpen, ScoresTableBesidePrefsIsKept) {
    TempDir dir;
    test::sql(dir.file("profile.db"), "CREATE TABLE scores(v); INSERT INTO scores VALUES (41)");
    Log log;
    std::vector<std::string> notices;
    // The opened store is a temporary that closes at the end of this statement, before the next
    // line reads the file over its own connection.
    ASSERT_TRUE(openProfileStore(dir.path(), log, notices, kStamp).ok());
    EXPECT_EQ(test::sql(dir.file("profile.db"), "SELECT v + 1 FROM scores"), "42");
}

// The plain name is taken, and -2 is taken too, though only by a log file. The first suffix free
// for the database and its log together is -3, and both must move there without overwriting the
// older files.
TEST(ProfileStoreOpen, AsideNameSkipsTakenNamesAndCarriesSidecars) {
    TempDir dir;
    const std::string base = dir.file("profile.db.corrupt-") + kStamp;
    writeFile(base, "older");
    writeFile(base + "-2-wal", "older log");
    const std::string original = pseudoRandomBytes(kPageSize, 1);
    writeFile(dir.file("profile.db"), original);
    writeFile(dir.file("profile.db-wal"), "stale log");
    Log log;
    std::vector<std::string> notices;

    auto opened = openProfileStore(dir.path(), log, notices, kStamp);

    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(readFile(base), "older");
    EXPECT_EQ(readFile(base + "-2-wal"), "older log");
    EXPECT_EQ(readFile(base + "-3-wal"), "stale log");
    EXPECT_EQ(readFile(base + "-3"), original);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(std::string("profile.db.corrupt-") + kStamp + "-3;"), std::string::npos);
}

// Root ignores file modes, so the child gives up root before trying; where it cannot, the
// case is skipped.
constexpr int kChildOpened = 1, kChildFailed = 0, kChildCannotDrop = 77;

// Runs in the child. The order matters: groups go first and the user id last, because after setuid
// the process no longer has the right to change its groups. Without root to begin with, nothing is
// dropped.
int openAsUnprivileged(const std::string& dir, std::string& report) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        return kChildCannotDrop;
    Log log;
    std::vector<std::string> notices;
    auto opened = openProfileStore(dir, log, notices, kStamp);
    report = opened.ok() ? "opened" : opened.error();
    // A notice counts as opened even if the open failed, since it would mean that the file had
    // been treated as corrupt.
    return opened.ok() || !notices.empty() ? kChildOpened : kChildFailed;
}

TEST(ProfileStoreOpen, ReadOnlyFileOrFolderFailsAndTouchesNothing) {
    struct Case {
        const char* name;
        bool haveStore;
        bool garbage;
        bool folderReadOnly;
        const char* expect;
    };
    const Case cases[] = {
        {"read-only store", true, false, false, "read-only"},
        {"read-only garbage file", true, true, false, "read-only"},
        {"store in read-only folder", true, false, true, "not writable"},
        {"empty read-only folder", false, false, true, "not writable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string db = dir.file("profile.db");
        // With no store to write, `before` stays empty, and the comparison at the end holds only
        // if no database with contents has appeared.
        if (c.haveStore) writeFile(db, c.garbage ? pseudoRandomBytes(kPageSize, 2) : realStoreBytes(dir.path()));
        const std::string before = readFile(db);
        ::chmod(db.c_str(), 0444);
        ::chmod(dir.path().c_str(), c.folderReadOnly ? 0555 : 0755);
        // As root, the writable folder is handed to the user the child becomes, so that the file's
        // own mode is all that stands in the way. A read-only folder stays with root.
        if (::geteuid() == 0 && !c.folderReadOnly && ::chown(dir.path().c_str(), kNobody, kNobody) != 0) GTEST_SKIP();

        auto child = test::runInChild([&](std::string& report) { return openAsUnprivileged(dir.path(), report); });

        if (child.exitCode == kChildCannotDrop) GTEST_SKIP() << "cannot give up root here";
        EXPECT_EQ(child.exitCode, kChildFailed) << child.text;
        EXPECT_NE(child.text.find(c.expect), std::string::npos) << child.text;
        EXPECT_NE(child.text.find(dir.path()), std::string::npos) << child.text;
        EXPECT_EQ(readFile(db), before);
        EXPECT_FALSE(std::filesystem::exists(db + ".corrupt-" + kStamp));
    }
}

// A file-size limit makes every write past it fail, as a full disk does.
int withFileLimit(rlim_t bytes) {
    // Going past the limit raises SIGXFSZ, which ends the process by default; ignored, the write
    // returns an error that the store can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are set alike and hold for the rest of the process, so this belongs in a
    // child.
    rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(ProfileStoreOpen, FullDiskFailsTheBatchAndKeepsEarlierData) {
    TempDir dir;
    Log log;
    std::vector<std::string> notices;
    // This store closes at the end of the statement, so no SQLite connection is carried across the
    // fork below.
    ASSERT_TRUE(openProfileStore(dir.path(), log, notices).value()->writeBatch({{"coins", std::int32_t{5}}}).ok());

    auto child = test::runInChild([&](std::string& report) {
        Log childLog;
        std::vector<std::string> childNotices;
        auto store = openProfileStore(dir.path(), childLog, childNotices);
        // The limit comes after the open, so the batch is what fails. It allows 8192 bytes, while
        // the value "big" alone needs 262,144. Exit code 2 tells a failed setup apart from a batch
        // that was stored, which gives 1.
        if (!store.ok() || withFileLimit(2 * kPageSize) != 0) return 2;
        Status s = store.value()->writeBatch({{"coins", std::int32_t{6}}, {"big", std::string(64 * kPageSize, 'z')}});
        report = s.ok() ? "stored" : s.error();
        return s.ok() ? 1 : 0;
    });

    EXPECT_EQ(child.exitCode, 0) << child.text;
    EXPECT_NE(child.text.find(dir.file("profile.db")), std::string::npos) << child.text;
    auto store = openProfileStore(dir.path(), log, notices);
    ASSERT_TRUE(store.ok()) << store.error();
    EXPECT_TRUE(notices.empty());
    // The batch fails as a whole: coins is still 5, not the 6 that came before the big value, and
    // "big" is absent.
    EXPECT_EQ(store.value()->loadAll(), (std::map<std::string, PrefValue>{{"coins", std::int32_t{5}}}));
}

TEST(ProfileStoreOpen, FullDiskOnFirstStartIsAFailureNotCorruption) {
    TempDir dir;
    auto child = test::runInChild([&](std::string& report) {
        // With a limit of 0 no regular file can grow at all. The report still gets out, because it
        // travels through a pipe, which the limit does not touch.
        if (withFileLimit(0) != 0) return 2;
        Log log;
        std::vector<std::string> notices;
        auto store = openProfileStore(dir.path(), log, notices, kStamp);
        report = store.ok() ? "opened" : store.error();
        // A notice fails the test as well: a disk that takes no bytes says nothing about the state
        // of the profile.
        return store.ok() || !notices.empty() ? 1 : 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.text;
    EXPECT_FALSE(std::filesystem::exists(dir.file(std::string("profile.db.corrupt-") + kStamp)));
}

}  // namespace
}  // namespace puka
