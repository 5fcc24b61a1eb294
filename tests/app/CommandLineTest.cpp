// The binary's command line: --help and --version succeed, values follow a space or "=", and a wrong
// argument or a number out of range is an error with the usage (exit 2).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace puka::test {
namespace {

TEST(CommandLine, HelpAndVersionPrintAndExitZeroWithoutTouchingTheDataFolder) {
    struct Case {
        const char* arg;
        const char* shows;
    };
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
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("unknown argument \"--fly\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: puka"), std::string::npos);
}

TEST(CommandLine, ValuesMayFollowAnEqualsSignAndTwoDashesEndTheOptions) {
    const std::vector<std::string> cases[] = {
        {"--scene=Menu"}, {"--scene", "Menu", "--"}, {"--scene=Menu", "--seed=42", "--frames=5000", "--"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " ... " + args.back());
        TempDir dir;
        auto r = runScript(dir.path(), "print scene\n", args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.values()["scene"], "Menu") << r.out;
    }
}

TEST(CommandLine, NumbersOutOfRangeAndMalformedValuesAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--seed", "-5"}, "--seed: \"-5\" is not a number from 0 to 18446744073709551615"},
        {{"--seed", "12345678901234567890123456"}, "--seed: \"12345678901234567890123456\" is not a number"},
        {{"--seed=+5"}, "--seed: \"+5\""},
        {{"--seed", " 5"}, "--seed: \" 5\""},
        {{"--frames", "99999999999999999999"}, "--frames: \"99999999999999999999\" is not a frame count"},
        {{"--frames=-1"}, "--frames: \"-1\""},
        {{"--speed", "4096"}, "--speed: \"4096\" is not 1, 2, 4"},
        {{"--data-dir="}, "--data-dir needs a folder"},  // never the player's own profile by accident
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--sc", "Menu"}, "\"--sc\" could be --script, --scene"},
        {{"--", "Menu"}, "unknown argument \"Menu\""},
        {{"--frames"}, "--frames needs a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        TempDir dir;
        auto r = runScript(dir.path(), "print scene\n", c.args);
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: puka"), std::string::npos);
        EXPECT_EQ(r.out.find("scene ="), std::string::npos) << "nothing runs on a bad command line";
    }
}

}  // namespace
}  // namespace puka::test

