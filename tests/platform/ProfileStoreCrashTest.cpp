// A killed game must keep every batch it committed, and each batch whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "PlatformTestUtil.h"
#include "platform/SqlitePrefBackend.h"

namespace puka {
namespace {

// Committed batches to wait for before each kill; 0 kills the child while it is still opening.
constexpr int kKillAfter[] = {0, 1, 3, 17, 60, 150};
// The child stops by itself past this many batches, in case the test runner dies first.
constexpr std::int32_t kChildBatchCap = 1000000;

std::int32_t intOf(const std::map<std::string, PrefValue>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? 0 : std::get<std::int32_t>(it->second);
}

// Writes a_i, b_i and c_i = text(i) in one batch per i and reports each i once committed.
[[noreturn]] void commitForever(const std::string& dir, int reportFd) {
    Log log;
    std::vector<std::string> notices;
    auto store = openProfileStore(dir, log, notices);
    if (!store.ok() || !notices.empty()) ::_exit(2);
    std::int32_t next = intOf(store.value()->loadAll(), "a") + 1;
    for (; next < kChildBatchCap; ++next) {
        std::vector<PrefChange> batch = {{"a", next}, {"b", next}, {"c", std::to_string(next)}};
        if (!store.value()->writeBatch(batch).ok()) ::_exit(3);
        if (::write(reportFd, &next, sizeof next) != sizeof next) ::_exit(4);
    }
    ::_exit(0);
}

bool readReport(int fd, std::int32_t& value) {
    auto* p = reinterpret_cast<char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        ssize_t n = ::read(fd, p + got, sizeof value - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Kills the child after `reports` commits and returns the last commit it reported.
std::int32_t runAndKill(const std::string& dir, int reports) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        commitForever(dir, fds[1]);
    }
    ::close(fds[1]);
    std::int32_t last = -1, value = 0;
    for (int i = 0; i < reports; ++i) {
        EXPECT_TRUE(readReport(fds[0], value)) << "child stopped early";
        last = value;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    while (readReport(fds[0], value)) last = value;  // commits reported just before the kill
    ::close(fds[0]);
    return last;
}

TEST(ProfileStoreCrash, KilledWriterKeepsEveryCommittedBatchWhole) {
    test::TempDir dir;
    std::int32_t previous = 0;
    for (int reports : kKillAfter) {
        SCOPED_TRACE("killed after " + std::to_string(reports) + " reported commits");
        std::int32_t lastReported = runAndKill(dir.path(), reports);

        Log log;
        std::vector<std::string> notices;
        auto store = openProfileStore(dir.path(), log, notices);
        ASSERT_TRUE(store.ok()) << store.error();
        EXPECT_TRUE(notices.empty());
        EXPECT_EQ(test::sql(dir.file("profile.db"), "PRAGMA integrity_check"), "ok");
        auto values = store.value()->loadAll();
        std::int32_t a = intOf(values, "a");
        EXPECT_EQ(intOf(values, "b"), a);
        if (a > 0) {
            EXPECT_EQ(std::get<std::string>(values.at("c")), std::to_string(a));
        }
        std::int32_t committed = std::max(previous, lastReported);
        EXPECT_GE(a, committed);
        EXPECT_LE(a, committed + 1);  // plus at most the batch that committed but was not reported
        previous = a;
    }
}

}  // namespace
}  // namespace puka
