// The binary's command line: --help and --version succeed, a wrong argument is an error with the usage.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/GameProcess.h"

namespace puka::test {
namespace {

// The data folder is a subfolder that does not exist yet, and each case gets its own, so a profile
// found there could only come from this run.
TEST(CommandLine, HelpAndVersionPrintAndExitZeroWithoutTouchingTheDataFolder) {
    struct Case {
        const char* arg;
        const char* shows;
    };
    // Each argument is paired with text its output must contain; "puka 0." leaves the rest of the
    // version open.
    const Case cases[] = {{"--help", "usage: puka"}, {"-h", "--export FILE"}, {"--version", "puka 0."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        TempDir dir;
        auto r = runScript(dir.path() + "/data", "quit\n", std::vector<std::string>{c.arg});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/data/profile.db")) << "printing help opens no profile";
    }
}

TEST(CommandLine, UnknownArgumentIsAnErrorThatShowsTheUsage) {
    TempDir dir;
    auto r = runScript(dir.path(), "quit\n", std::vector<std::string>{"--fly"});
    // The error has its own exit code, and both the message and the usage are expected on the
    // error stream.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("unknown argument \"--fly\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: puka"), std::string::npos);
}

}  // namespace
}  // namespace puka::test
