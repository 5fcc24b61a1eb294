/*
 * Runs the preference store against a real database file: tests write batches through the backend
 * or plant raw rows with test::sql, then compare what loadAll returns. A test that closes the
 * store and opens the path again checks what reached the file, not what the object still held.
 * gtest builds a new fixture for each test, so directory, database and log start afresh. The last
 * test goes through PrefStore, which takes the backend over and writes on commit.
 */
#include "platform/SqlitePrefBackend.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "PlatformTestUtil.h"

namespace puka {
namespace {

using test::TempDir;

// A failed open is recorded with EXPECT and gives null, because gtest's ASSERT macros return
// without a value and so cannot be used in a function that returns one.
std::unique_ptr<SqlitePrefBackend> openAt(const std::string& path, Log& log) {
    auto r = SqlitePrefBackend::open(path, log);
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? std::move(r.value()) : nullptr;
}

// Compares bits because == holds -0.0f and 0.0f equal, so a lost sign would go unnoticed.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class SqlitePrefBackendTest : public ::testing::Test {
protected:
    // Must stay above db, whose initializer calls dir.file: members are initialized in the order
    // of declaration.
    TempDir dir;
    std::string db = dir.file("profile.db");
    Log log;
};

TEST_F(SqlitePrefBackendTest, EveryTypeSurvivesReopeningExactly) {
    const std::vector<std::pair<std::string, PrefValue>> values = {
        {"int.zero", std::int32_t{0}},
        {"int.min", std::numeric_limits<std::int32_t>::min()},
        {"int.max", std::numeric_limits<std::int32_t>::max()},
        {"float.tenth", 0.1f},
        {"float.third", 1.0f / 3.0f},
        {"float.max", FLT_MAX},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.negzero", -0.0f},
        {"float.inf", -std::numeric_limits<float>::infinity()},
        {"text.empty", std::string()},
        {"text.quotes", std::string("it's \"quoted\"; x'); DROP TABLE prefs; --")},
        {"text.unicode", std::string("Ñandú 🐧 日本語 \u202e")},
        {"text.nul", std::string("a\0b", 3)},
        {"text.long", std::string(200000, 'x')},
        {"key with 'quotes' and ünï", std::string("v")},
    };
    {
        // The block ends the store's life before the path is opened again below.
        auto store = openAt(db, log);
        std::vector<PrefChange> batch;
        for (const auto& [k, v] : values) batch.push_back({k, v});
        ASSERT_TRUE(store->writeBatch(batch).ok());
    }
    auto loaded = openAt(db, log)->loadAll();
    ASSERT_EQ(loaded.size(), values.size());
    for (const auto& [k, v] : values) {
        SCOPED_TRACE(k);
        // Checked before loaded[k], since operator[] would insert a default value for a missing
        // key.
        ASSERT_EQ(loaded.count(k), 1u);
        // Has to be fatal: std::get<float> below throws if the loaded value holds another type.
        ASSERT_EQ(loaded[k].index(), v.index());
        if (auto* f = std::get_if<float>(&v)) EXPECT_TRUE(sameBits(std::get<float>(loaded[k]), *f));
        else EXPECT_EQ(loaded[k], v);
    }
    EXPECT_EQ(test::sql(db, "SELECT typeof(value) FROM prefs WHERE key = 'float.tenth'"), "real");
    EXPECT_EQ(test::sql(db, "SELECT typeof(value) FROM prefs WHERE key = 'int.max'"), "integer");
    // WAL mode is recorded in the database file, so it can be seen from outside the store that set
    // it.
    EXPECT_EQ(test::sql(db, "PRAGMA journal_mode"), "wal");
}

TEST_F(SqlitePrefBackendTest, LaterBatchesReplaceRetypeAndDelete) {
    auto store = openAt(db, log);
    ASSERT_TRUE(store->writeBatch({{"a", std::int32_t{1}}, {"b", 2.5f}, {"c", std::string("x")}}).ok());
    // One batch turns an int into text, deletes an existing key and deletes a key that was never
    // there, which must still succeed.
    ASSERT_TRUE(store->writeBatch({{"a", std::string("now text")}, {"b", std::nullopt}, {"never", std::nullopt}}).ok());
    store.reset();
    auto loaded = openAt(db, log)->loadAll();
    EXPECT_EQ(loaded, (std::map<std::string, PrefValue>{{"a", std::string("now text")}, {"c", std::string("x")}}));
}

// SQLite turns a NaN into NULL; storing it as an absent key keeps the file free of rows that
// would only be skipped on the next load.
TEST_F(SqlitePrefBackendTest, NanIsStoredAsAbsentKey) {
    auto store = openAt(db, log);
    // The row exists first, so the NaN has to remove it and not merely go unwritten.
    ASSERT_TRUE(store->writeBatch({{"speed", 3.0f}}).ok());
    ASSERT_TRUE(store->writeBatch({{"speed", std::numeric_limits<float>::quiet_NaN()}}).ok());
    EXPECT_TRUE(store->loadAll().empty());
    // A row holding NULL would also leave the map empty, but loading it would log a skipped key.
    EXPECT_TRUE(log.lines().empty());
}

// A trigger stands in for any failure in the middle of a batch (disk full, I/O error).
TEST_F(SqlitePrefBackendTest, FailedBatchStoresNothingAndLeavesStoreUsable) {
    auto store = openAt(db, log);
    ASSERT_TRUE(store->writeBatch({{"coins", std::int32_t{10}}, {"keep", std::string("me")}}).ok());
    // RAISE(ABORT) undoes only the failing statement and leaves an open transaction open, so the
    // earlier changes of the batch vanish only if the backend rolls them back.
    ASSERT_EQ(test::sql(db, "CREATE TRIGGER boom BEFORE INSERT ON prefs WHEN NEW.key = 'boom' "
                            "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"), "");

    // The failing key comes fourth, after an update, an insert and a delete, so each kind of
    // change has something to undo; coins must read 10 again, not 99.
    Status s = store->writeBatch({{"coins", std::int32_t{99}}, {"gems", std::int32_t{5}}, {"keep", std::nullopt},
                                  {"boom", std::int32_t{1}}, {"after", std::int32_t{7}}});
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find(db), std::string::npos) << s.error();
    EXPECT_NE(s.error().find("forced failure"), std::string::npos) << s.error();
    EXPECT_EQ(store->loadAll(), (std::map<std::string, PrefValue>{{"coins", std::int32_t{10}}, {"keep", std::string("me")}}));

    // A transaction left open by the failure would get in the way of this batch.
    ASSERT_TRUE(store->writeBatch({{"coins", std::int32_t{11}}}).ok());
    store.reset();
    EXPECT_EQ(openAt(db, log)->loadAll().at("coins"), PrefValue(std::int32_t{11}));
}

TEST_F(SqlitePrefBackendTest, RowsWhoseTypeDisagreesWithValueAreSkippedAndLogged) {
    // Opening alone creates the prefs table, which the raw insert below needs.
    openAt(db, log).reset();
    // The second column is the type tag, and it must agree with the value. 5000000000 is above the
    // int32 limit of 2147483647 and 1e300 is above FLT_MAX, about 3.4e38. Of the ten rows only
    // 'good' loads, which leaves nine to be logged.
    ASSERT_EQ(test::sql(db, "INSERT INTO prefs VALUES ('good', 1, 4), ('intAsText', 1, 'four'), "
                            "('floatAsInt', 2, 4), ('textAsInt', 3, 4), ('tooBig', 1, 5000000000), "
                            "('floatTooBig', 2, 1e300), ('nullValue', 2, NULL), ('unknownType', 9, 1), "
                            "('textType', 'x', 1), (NULL, 1, 1)"), "");
    auto loaded = openAt(db, log)->loadAll();
    EXPECT_EQ(loaded, (std::map<std::string, PrefValue>{{"good", std::int32_t{4}}}));
    std::size_t skipped = 0;
    // rfind with position 0 matches only at the start of the line; the bool adds 0 or 1.
    for (const auto& line : log.lines()) skipped += line.rfind("error: profile store: skipped key", 0) == 0;
    EXPECT_EQ(skipped, 9u);
    EXPECT_TRUE(log.lines().front().find(db) != std::string::npos);
}

TEST_F(SqlitePrefBackendTest, PrefStoreCommitsThroughBackend) {
    {
        PrefStore prefs(openAt(db, log));
        prefs.setInt("Vshield3", 3);
        prefs.setFloat("volume", 0.7f);
        prefs.setString("name", "Puka");
        ASSERT_TRUE(prefs.commit().ok());
    }
    PrefStore again(openAt(db, log));
    EXPECT_EQ(again.getInt("Vshield3"), 3);
    // Exact equality is right here: a float widened to SQLite's 8-byte real and narrowed again is
    // unchanged.
    EXPECT_EQ(again.getFloat("volume"), 0.7f);
    EXPECT_EQ(again.getString("name"), "Puka");
}

}  // namespace
}  // namespace puka
