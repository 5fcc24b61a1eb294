// The desktop services' small SQLite files: writes a busy or failing disk refuses are kept,
// merged by what they write, and land in order once the file takes writes again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "PlatformTestUtil.h"
#include "engine/Log.h"
#include "platform/DesktopSqlite.h"

namespace puka {
namespace {

TEST(DesktopSqlite, RefusedWritesAreKeptMergedAndRetriedInOrder) {
    test::TempDir dir;
    std::string path = dir.file("games.db");
    auto db = DesktopSqlite::open(path, "CREATE TABLE IF NOT EXISTS t(k TEXT PRIMARY KEY, v)");
    ASSERT_TRUE(db) << db.error();
    const char* put = "INSERT OR REPLACE INTO t(k, v) VALUES(?1, ?2)";
    // This write succeeds before the file is blocked, so a=1 is already on disk and the later
    // value has to replace it.
    ASSERT_TRUE((*db)->write("k:a", put, {std::string("a"), std::int64_t{1}}));

    // Another program holds the file: every write is refused for now.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection stands in for the other program and blocks
    // writes until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE((*db)->write("k:a", put, {std::string("a"), std::int64_t{2}}));
    EXPECT_FALSE((*db)->write("k:b", put, {std::string("b"), std::int64_t{7}}));
    EXPECT_FALSE((*db)->write("k:a", put, {std::string("a"), std::int64_t{3}})) << "queued behind the kept ones";
    // The delete has a key of its own, so it does not replace the kept insert of b. Four refused
    // writes leave three: k:a with its value now 3, k:b and del:b.
    EXPECT_FALSE((*db)->write("del:b", "DELETE FROM t WHERE k = ?1", {std::string("b")}));
    EXPECT_EQ((*db)->pendingWrites(), 3u) << "one kept write per key";
    EXPECT_NE((*db)->retryPending(10.0), "") << "the first failed retry says why";
    // An empty answer means either that nothing was tried or that all went well, so the pending
    // count is checked next to it. 10.5 is half a second after the failed try, while 11.1 is 1.1
    // seconds after it and is tried.
    EXPECT_EQ((*db)->retryPending(10.5), "") << "not tried again within the second";
    EXPECT_EQ((*db)->pendingWrites(), 3u);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ((*db)->retryPending(11.1), "");
    EXPECT_EQ((*db)->pendingWrites(), 0u);
    sqlite3_stmt* s = nullptr;
    // The inner query sorts the rows so that the joined text has a fixed order. Had the delete run
    // before the insert, b would survive and the text would be "a=3 b=7".
    sqlite3_prepare_v2(other, "SELECT group_concat(k || '=' || v, ' ') FROM (SELECT * FROM t ORDER BY k)", -1, &s,
                       nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "a=3")
        << "the last value of a, and b deleted after it was written";
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one open.
    sqlite3_finalize(s);
    sqlite3_close(other);
}

TEST(DesktopSqlite, ALinkAtTheFileIsSetAsideAndItsTargetKept) {
    test::TempDir dir;
    std::string target = dir.file("elsewhere.txt");
    test::writeFile(target, "not ours");
    std::filesystem::create_symlink(target, dir.file("games.db"));
    Log log;
    std::vector<std::string> notices;
    EXPECT_FALSE(DesktopSqlite::open(dir.file("games.db"), "CREATE TABLE IF NOT EXISTS t(k)")) << "a link is never opened";
    // The plain open above refuses the link, while this call moves it out of the way and starts a
    // new file under the same name.
    auto db = DesktopSqlite::openOrSetAside(dir.file("games.db"), "CREATE TABLE IF NOT EXISTS t(k)", "scores", log, notices);
    ASSERT_TRUE(db) << db.error();
    EXPECT_EQ(notices.size(), 1u) << "set aside like a damaged file, and told";
    // A write must land in the new file. The checks after it show that it did not follow the link
    // into the target.
    EXPECT_TRUE((*db)->write("x", "INSERT INTO t(k) VALUES(?1)", {std::int64_t{1}}));
    EXPECT_EQ(test::readFile(target), "not ours");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("games.db")));
}

}  // namespace
}  // namespace puka
