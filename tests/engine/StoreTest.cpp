// The preference store's cache and per-frame batches.
#include <gtest/gtest.h>

#include "engine/PrefStore.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

/// Records every batch; can be told to fail.
class BatchRecorder final : public PrefBackend {
public:
    std::map<std::string, PrefValue> stored;
    std::vector<std::vector<PrefChange>>* batches;
    bool* fail;
    BatchRecorder(std::vector<std::vector<PrefChange>>* b, bool* f) : batches(b), fail(f) {}
    std::map<std::string, PrefValue> loadAll() override { return stored; }
    Status writeBatch(const std::vector<PrefChange>& changes) override {
        if (*fail) return Status::failure("disk full");
        batches->push_back(changes);
        return Ok{};
    }
};

TEST(PrefStore, WrongTypeReadsAsDefault) {
    PrefStore s;
    s.setFloat("Mcoin", 3.5f);
    s.setString("Mheart", "five");
    EXPECT_EQ(s.getInt("Mcoin", 7), 7);
    EXPECT_EQ(s.getInt("Mheart", 5), 5);
    EXPECT_EQ(s.getFloat("Mcoin", 0), 3.5f);
    EXPECT_EQ(s.getString("Mcoin", "d"), "d");
}

TEST(PrefStore, OneBatchPerFrameCommittedAtFrameEnd) {
    std::vector<std::vector<PrefChange>> batches;
    bool fail = false;
    HarnessOptions o;
    o.prefs = std::make_unique<PrefStore>(std::make_unique<BatchRecorder>(&batches, &fail));
    Harness h(std::move(o));
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    h.prefs().setInt("Menergy", 4);
    h.prefs().setInt("cekquest5", 1);
    h.prefs().setInt("clickend", 1);
    h.prefs().setInt("Menergy", 3);
    EXPECT_TRUE(batches.empty()) << "nothing is written before the frame ends";
    EXPECT_EQ(h.prefs().getInt("Menergy"), 3) << "reads see the cache at once";
    h.step();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 3u) << "one change per key";
    EXPECT_EQ(batches[0].back().key, "Menergy");
    EXPECT_EQ(std::get<std::int32_t>(*batches[0].back().value), 3) << "the key's last value";
    h.step();
    EXPECT_EQ(batches.size(), 1u) << "an idle frame writes nothing";
}

TEST(PrefStore, FailedCommitKeepsChangesForTheNextFrame) {
    std::vector<std::vector<PrefChange>> batches;
    bool fail = true;
    PrefStore s(std::make_unique<BatchRecorder>(&batches, &fail));
    s.setInt("Mcoin", 10);
    EXPECT_FALSE(s.commit().ok());
    fail = false;
    EXPECT_TRUE(s.commit().ok());
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0][0].key, "Mcoin");
}

}  // namespace
}  // namespace puka::test
