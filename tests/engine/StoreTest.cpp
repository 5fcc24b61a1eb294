// The preference store's cache and per-frame batches.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/PrefStore.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

/// Records every batch; can be told to fail.
class BatchRecorder final : public PrefBackend {
public:
    std::map<std::string, PrefValue> stored;
    // The store owns the recorder, so the results and the failure switch live outside it and are
    // reached by pointer; the test can then read and flip them while the store runs.
    std::vector<std::vector<PrefChange>>* batches;
    bool* fail;
    BatchRecorder(std::vector<std::vector<PrefChange>>* b, bool* f) : batches(b), fail(f) {}
    std::map<std::string, PrefValue> loadAll() override { return stored; }
    Status writeBatch(const std::vector<PrefChange>& changes) override {
        // A refused write records nothing, so the number of batches counts successful writes only.
        if (*fail) return Status::failure("disk full");
        batches->push_back(changes);
        return Ok{};
    }
};

/// A harness on an empty scene whose store writes through a BatchRecorder.
struct RecordedStore {
    // The order of these members matters. The harness comes last, so the list and the flag exist
    // before its store gets their addresses and, as members are destroyed in reverse, outlive that
    // store. The structured bindings in the tests name the members in this order too.
    std::vector<std::vector<PrefChange>> batches;
    bool fail;
    Harness h;
    explicit RecordedStore(bool failing) : fail(failing), h(options(this)) {}

private:
    // Runs while the object is still being built; it only takes the addresses of the two members
    // already initialised.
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
    // A float is not converted: 3.5 read as an int gives the default 7, not 3.
    EXPECT_EQ(s.getInt("Mcoin", 7), 7);
    EXPECT_EQ(s.getInt("Mheart", 5), 5);
    EXPECT_EQ(s.getFloat("Mcoin", 0), 3.5f);
    EXPECT_EQ(s.getString("Mcoin", "d"), "d");
}

TEST(PrefStore, OneBatchPerFrameCommittedAtFrameEnd) {
    RecordedStore r(false);
    auto& [batches, fail, h] = r;
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    // Four sets on three keys: Menergy goes to 4 and then to 3, so the batch should hold three
    // changes and the 3.
    h.prefs().setInt("Menergy", 4);
    h.prefs().setInt("cekquest5", 1);
    h.prefs().setInt("clickend", 1);
    h.prefs().setInt("Menergy", 3);
    EXPECT_TRUE(batches.empty()) << "nothing is written before the frame ends";
    EXPECT_EQ(h.prefs().getInt("Menergy"), 3) << "reads see the cache at once";
    h.step();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 3u) << "one change per key";
    // Looked up by key, so the test does not depend on the order of changes within a batch.
    auto energy = std::find_if(batches[0].begin(), batches[0].end(), [](auto& c) { return c.key == "Menergy"; });
    ASSERT_NE(energy, batches[0].end());
    EXPECT_EQ(std::get<std::int32_t>(*energy->value), 3) << "the key's last value";
    h.step();
    EXPECT_EQ(batches.size(), 1u) << "an idle frame writes nothing";
}

TEST(PrefStore, FailedCommitKeepsChangesForTheNextFrame) {
    std::vector<std::vector<PrefChange>> batches;
    bool fail = true;
    PrefStore s(std::make_unique<BatchRecorder>(&batches, &fail));
    s.setInt("Mcoin", 10);
    // No engine here, so commit() is called by hand. The second call follows no new set, so what
    // it writes can only be the change kept from the first.
    EXPECT_FALSE(s.commit().ok());
    fail = false;
    EXPECT_TRUE(s.commit().ok());
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0][0].key, "Mcoin");
}

TEST(PrefStore, ChangesPendingOnAFailingDiskAreMergedByKey) {
    std::vector<std::vector<PrefChange>> batches;
    bool fail = true;
    PrefStore s(std::make_unique<BatchRecorder>(&batches, &fail));
    // Without merging, two sets a frame would leave 10,000 changes waiting; the keys allow three.
    for (int frame = 0; frame < 5000; ++frame) {
        s.setInt("Mcoin", frame);
        s.setInt("cekquest6", frame * 30);
        // Deleted once, early on, so the delete has to survive thousands of failed commits and
        // still count as one pending change.
        if (frame == 10) s.deleteKey("LastReward");
        EXPECT_FALSE(s.commit().ok());
    }
    EXPECT_EQ(s.pendingChanges(), 3u) << "one pending change per key, however long the disk refuses";
    s.setInt("LastReward", 2);  // a set after a delete of the same key wins
    fail = false;
    ASSERT_TRUE(s.commit().ok());
    ASSERT_EQ(batches.size(), 1u);
    std::map<std::string, std::optional<PrefValue>> got;
    for (auto& c : batches[0]) got[c.key] = c.value;
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(got["Mcoin"], PrefValue(4999));
    EXPECT_EQ(got["cekquest6"], PrefValue(4999 * 30));
    // An empty value here would mean the earlier delete had won over the later set.
    EXPECT_EQ(got["LastReward"], PrefValue(2));
    EXPECT_EQ(s.pendingChanges(), 0u);
}

TEST(PrefStore, TheSaveFailedNoticeStaysWhileSavingFailsAndGoesWhenASaveSucceeds) {
    RecordedStore r(true);
    auto& [batches, fail, h] = r;
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    const std::string message = h.engine().localization().get("SAVE_FAILED");
    // If the lookup gave back the key itself, the banner checks below would compare against a bare
    // key instead of a real phrase.
    ASSERT_NE(message, "SAVE_FAILED") << "the message is a phrase of the game";
    auto failures = [&] {
        int n = 0;
        // rfind from position 0 can match only at the start of the line, so this counts the lines
        // with that prefix.
        for (auto& l : h.engine().log().lines()) n += l.rfind("error: saving the profile failed", 0) == 0;
        return n;
    };
    // Shown before any save fails, so the save notice has to get ahead of a message that is
    // already there.
    h.engine().service<Banners>().show("another message", 2.0f);
    for (int i = 0; i < 3; ++i) {
        h.prefs().setInt("Mcoin", 10 + i);
        h.step();
    }
    EXPECT_EQ(h.engine().service<Banners>().current(), message) << "the save notice goes before other messages";
    // 3600 frames, a minute at 60 a second, with no further set: the pending change alone keeps
    // the notice up.
    h.step(60 * 60);
    EXPECT_EQ(h.engine().service<Banners>().current(), message) << "still told a minute later: nothing is saved yet";
    EXPECT_EQ(failures(), 1) << "one log line per run of failures";
    fail = false;
    // One frame more than a second's 60, so a retry falls within it wherever the last try was.
    h.step(61);  // the next try comes within a second
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(*batches[0][0].value), 12) << "kept and saved once the disk allows";
    EXPECT_EQ(h.engine().service<Banners>().current(), "") << "the notice goes with the first save that works";
    EXPECT_TRUE(h.engine().log().contains("saving the profile works again"));
    fail = true;
    // The successful save left nothing pending, so it takes a new change to make the store write,
    // and fail, again.
    h.prefs().setInt("Mcoin", 20);
    h.step();
    EXPECT_EQ(h.engine().service<Banners>().current(), message) << "a new run of failures is told again";
    EXPECT_EQ(failures(), 2);
}

TEST(PrefStore, AFailingDiskIsTriedOnceASecondNotEveryFrame) {
    struct Counting final : PrefBackend {
        int* tries;
        explicit Counting(int* t) : tries(t) {}
        std::map<std::string, PrefValue> loadAll() override { return {}; }
        Status writeBatch(const std::vector<PrefChange>&) override {
            ++*tries;
            return Status::failure("disk full");
        }
    };
    int tries = 0;
    HarnessOptions o;
    o.prefs = std::make_unique<PrefStore>(std::make_unique<Counting>(&tries));
    Harness h(std::move(o));
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    for (int frame = 0; frame < 600; ++frame) {
        // A new value each frame keeps something to save, so a store without the pause would try
        // 600 times.
        h.prefs().setInt("Mcoin", frame);
        h.step();
    }
    // 600 frames at 60 a second make about ten tries; one either way allows for where the first
    // and last fall.
    EXPECT_GE(tries, 9);
    EXPECT_LE(tries, 11) << "ten seconds of frames, one try a second";
    int before = tries;
    // The last frames' changes are still unsaved, and no step follows, so the extra try must
    // happen inside this call.
    h.engine().setSuspended(true);
    EXPECT_EQ(tries, before + 1) << "going to the background (or quitting) always tries";
}

}  // namespace
}  // namespace puka::test
