// Replays every committed fuzz input (fuzz/corpus/NAME/*, inputs that once crashed included)
// through the same entry points as the libFuzzer targets (all but the world-clock client,
// which needs its loopback server and is replayed by `make fuzz`), so `make test` keeps them fixed
// without clang. A crash here is the fault itself; a property the entry checks shows as a
// failure naming the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#define PUKA_FUZZ_ASSETS PUKA_TEST_ASSETS
#include "../../fuzz/DataTextEntry.h"
#include "../../fuzz/ProfileRowsEntry.h"
#include "../../fuzz/SceneLoaderEntry.h"
#include "../../fuzz/ScriptRunEntry.h"
#include "../../fuzz/ScriptParserEntry.h"
#include "../../fuzz/TimeTextEntry.h"
#include "../../fuzz/WorldClockEntry.h"
#include "TestFiles.h"

namespace puka::reliability {
namespace {

namespace fs = std::filesystem;

const std::string kCorpora = std::string(PUKA_TEST_FIXTURES) + "/../../fuzz/corpus";

using Entry = std::function<bool(const std::uint8_t*, std::size_t)>;

struct Target {
    const char* name;
    Entry entry;
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

std::string printName(const ::testing::TestParamInfo<Target>& info) { return info.param.name; }

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryCommittedInputPasses) {
    const Target& t = GetParam();
    std::string dir = kCorpora + "/" + t.name;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no inputs in " << dir;
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        std::string bytes = readFile(f.string());
        EXPECT_TRUE(t.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corpora, FuzzReplay,
    ::testing::Values(Target{"scene_loader", [](const std::uint8_t* d,
                                                std::size_t n) { return fuzz::sceneLoader(d, n, PUKA_TEST_ASSETS); }},
                      Target{"script_parser", fuzz::scriptParser}, Target{"time_text", fuzz::timeText},
                      Target{"world_clock", fuzz::worldClock}, Target{"settings", fuzz::settingsText},
                      Target{"phrases", fuzz::phraseText}, Target{"svg_size", fuzz::svgSize},
                      Target{"profile_rows", fuzz::profileRows}, Target{"script_run", fuzz::scriptRun}),
    printName);

}  // namespace
}  // namespace puka::reliability
