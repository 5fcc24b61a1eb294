// The binary's command line: --help and --version succeed, values follow a space or "=", and a wrong
// argument or a number out of range is an error with the usage (exit 2).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace puka::test {
namespace {

// The argument is added to a complete, valid command line, so it must take effect even with a
// script waiting to run. Only "puka 0." is compared, which lets the rest of the version number
// change.
TEST(CommandLine, HelpAndVersionPrintAndExitZeroWithoutTouchingTheDataFolder) {
    struct Case {
        const char* arg;
        const char* shows;
    };
    const Case cases[] = {{"--help", "usage: puka"}, {"-h", "--export FILE"}, {"--version", "puka 0."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        TempDir dir;
        // The game is given a subfolder that the test has not created, and the profile is looked
        // for in there afterwards.
        auto r = runScript(dir.path() + "/data", "quit\n", std::vector<std::string>{c.arg});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/data/profile.db")) << "printing help opens no profile";
    }
}

// The usage is expected on standard error here, whereas --help prints it to standard output.
TEST(CommandLine, UnknownArgumentIsAnErrorThatShowsTheUsage) {
    TempDir dir;
    auto r = runScript(dir.path(), "quit\n", std::vector<std::string>{"--fly"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("unknown argument \"--fly\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: puka"), std::string::npos);
}

// runScript already passes --seed 1, so --seed=42 also shows that a repeated option is accepted. A
// closing "--" with nothing after it is harmless. The script loads no scene, so Menu can only come
// from the option.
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
    // Each text is matched as a part of the error, so some entries stop early. The top seed is
    // 2^64 - 1. A sign or a leading space, which strtoull would accept, is refused. "--sc" is
    // ambiguous because two options begin with it, and after "--" a word is no longer an option's
    // value.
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

// The options are taken from the help text itself, so a new one fails here until both documents
// name it.
TEST(CommandLine, TheReadmeAndTheManualPageNameEveryOptionTheHelpLists) {
    TempDir dir;
    auto help = runScript(dir.path(), "quit\n", std::vector<std::string>{"--help"});
    ASSERT_EQ(help.exitCode, 0);
    std::string readme = readFile(std::string(PUKA_TEST_ASSETS) + "/../README.md");
    std::string manual = readFile(std::string(PUKA_TEST_ASSETS) + "/../packaging/puka.6");
    auto from = readme.find("build/release/puka [");
    ASSERT_NE(from, std::string::npos) << "the README's command line synopsis";
    // The synopsis runs up to the closing code fence, so an option named elsewhere in the README
    // does not count.
    std::string synopsis = readme.substr(from, readme.find("```", from) - from);
    for (char& c : synopsis)  // every option ends in a space, a bracket or a line end
        if (c == ']' || c == '\n') c = ' ';
    std::set<std::string> options;
    // A name is the run of lower-case letters and hyphens after "--". A bare "--" gives end == at
    // + 2 and is skipped, and the set drops repeats.
    for (std::size_t at = help.out.find("--"); at != std::string::npos; at = help.out.find("--", at + 2)) {
        std::size_t end = help.out.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
        if (end > at + 2) options.insert(help.out.substr(at, end - at));
    }
    // Guards the loop below: with few or no options found it would pass without checking much.
    ASSERT_GT(options.size(), 15u) << help.out;
    for (const auto& o : options) {
        SCOPED_TRACE(o);
        EXPECT_NE(synopsis.find(o + " "), std::string::npos) << "the README's synopsis lacks it: " << synopsis;
        // For example, --data-dir is searched for as \-\-data\-dir.
        std::string roff;  // roff writes each '-' of an option as "\-"
        for (char c : o) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find(roff), std::string::npos) << "the manual page lacks it";
    }
}

}  // namespace
}  // namespace puka::test


