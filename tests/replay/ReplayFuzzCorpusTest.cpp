// Every committed input of the replay loader's fuzz target (fuzz/corpus/replay_loader), inputs
// that once failed included, through the same entry as the libFuzzer target, so `make test`
// keeps them fixed without clang.
#include <filesystem>

#include <gtest/gtest.h>

#include "../../fuzz/ReplayLoaderEntry.h"
#include "support/GameProcess.h"

namespace puka::test {
namespace {

namespace fs = std::filesystem;

TEST(ReplayFuzzCorpus, EveryCommittedInputPasses) {
    const std::string dir = std::string(PUKA_TEST_FIXTURES) + "/../../fuzz/corpus/replay_loader";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string bytes = readFile(e.path().string());
        EXPECT_TRUE(fuzz::replayLoader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            << e.path().filename();
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace puka::test
