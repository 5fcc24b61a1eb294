// The debug log's file rotates whenever it passes its size, not only at start-up.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/LogFile.h"
#include "support/GameProcess.h"

namespace puka::test {
namespace {

std::uintmax_t sizeOf(const std::string& path) {
    std::error_code ec;
    auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

TEST(LogFile, RotatesWhenItPassesItsSizeAndKeepsOneOldFile) {
    TempDir dir;
    std::string path = dir.file("puka.log");
    {
        auto log = LogFile::open(path, 1000);
        ASSERT_TRUE(log) << log.error();
        // A three-digit line takes 29 bytes with its newline, so 500 of them make about 14,000
        // bytes and pass the limit of 1000 many times within one session.
        for (int i = 0; i < 500; ++i) log->write("line " + std::to_string(i) + " of a chatty session");
        log->write("the last line");
    }
    // The slack of 40 leaves room for the one line that carries the file past 1000, at most 29
    // bytes here.
    EXPECT_LE(sizeOf(path), 1000u + 40) << "the current file stays near its size";
    EXPECT_GT(sizeOf(path + ".1"), 1000u) << "the one before is kept whole";
    EXPECT_LE(sizeOf(path + ".1"), 1000u + 40);
    EXPECT_FALSE(std::filesystem::exists(path + ".2")) << "only one old file";
    std::string current = readFile(path);
    EXPECT_NE(current.find("the last line\n"), std::string::npos);
    EXPECT_NE(readFile(path + ".1").find("of a chatty session\n"), std::string::npos);
}

TEST(LogFile, ALaterSessionAppendsOrRotatesAnOversizedFile) {
    struct Case {
        const char* name;
        std::size_t existing;
        bool rotatedAtOpen;
    };
    const Case cases[] = {{"a small file is appended to", 100, false}, {"an oversized one moves aside", 5000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.file("puka.log");
        // One byte less of filler plus the newline makes exactly `existing` bytes, and the newline
        // lets the appended text start a line of its own.
        writeFile(path, std::string(c.existing - 1, 'x') + "\n");
        {
            auto log = LogFile::open(path, 1000);
            ASSERT_TRUE(log) << log.error();
            log->write("new session");
        }
        EXPECT_EQ(std::filesystem::exists(path + ".1"), c.rotatedAtOpen);
        // Appending gives 100 + 12 = 112 bytes; after a rotation the new file holds just the 12
        // bytes of the new line.
        EXPECT_EQ(readFile(path).size(), (c.rotatedAtOpen ? 0 : c.existing) + std::string("new session\n").size());
    }
}

}  // namespace
}  // namespace puka::test
