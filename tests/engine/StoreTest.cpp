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

/// A harness on an empty scene whose store writes through a BatchRecorder.
struct RecordedStore {
    std::vector<std::vector<PrefChange>> batches;
    bool fail;
    Harness h;
    explicit RecordedStore(bool failing) : fail(failing), h(options(this)) {}

private:
    static HarnessOptions options(RecordedStore* self) {
        HarnessOptions o;
        o.prefs = std::make_unique<PrefStore>(std::make_unique<BatchRecorder>(&self->batches, &self->fail));
        return o;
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
    RecordedStore r(false);
    auto& [batches, fail, h] = r;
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

TEST(PrefStore, AFailingDiskIsToldToThePlayerOncePerRunOfFailures) {
    RecordedStore r(true);
    auto& [batches, fail, h] = r;
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    const std::string message = h.engine().localization().get("SAVE_FAILED");
    ASSERT_NE(message, "SAVE_FAILED") << "the message is a phrase of the game";
    auto failures = [&] {
        int n = 0;
        for (auto& l : h.engine().log().lines()) n += l.rfind("error: saving the profile failed", 0) == 0;
        return n;
    };
    for (int i = 0; i < 3; ++i) {
        h.prefs().setInt("Mcoin", 10 + i);
        h.step();
    }
    EXPECT_EQ(h.engine().currentBanner(), message);
    EXPECT_EQ(failures(), 1);
    h.step(60 * 10);
    EXPECT_EQ(h.engine().currentBanner(), "") << "one message, not one per failing frame";
    fail = false;
    h.step();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(*batches[0][0].value), 12) << "kept and saved once the disk allows";
    EXPECT_TRUE(h.engine().log().contains("saving the profile works again"));
    fail = true;
    h.prefs().setInt("Mcoin", 20);
    h.step();
    EXPECT_EQ(h.engine().currentBanner(), message) << "a new run of failures is told again";
    EXPECT_EQ(failures(), 2);
}

}  // namespace
}  // namespace puka::test
