// The replay file: what is written reads back the same, and whatever else is handed to the
// reader (another version, a cut or changed file, another kind of file) is refused with a
// message for the player, never a crash or a half-read recording.
#include <gtest/gtest.h>

#include <filesystem>

#include "replay/Recording.h"

namespace puka {
namespace {

Recording sample() {
    Recording r;
    r.gameVersion = gameVersion();
    r.random = {{1, 0xffffffffffffffffull, 42, 7}};
    r.gameClock = 1234.5678901234;
    r.timeScale = 1;
    r.statics = {{"MenuController.coin", 0, 1500}, {"MenuController.times", 0, 61.25f},
                 {"MenuController.shieldIvalue", 9, -3}, {"GameManager.startMagnet", 0, true}};
    r.frames = 900;
    r.inputs = {{.frame = 0, .jumpKey = true},
                {.frame = 1, .pauseKey = true, .taps = {{640, 360}, {0.5f, 719.75f}}},
                {.frame = 400, .suspends = {1, 0}},
                {.frame = 401, .backspace = true, .wheel = -2, .typed = "1\xC3\x97"},
                {.frame = 402, .suspends = {1}},
                {.frame = 403, .skillKey = 4},
                {.frame = 404, .jumpKey = true, .taps = {{890, 646}}, .skillKey = 1, .confirmKey = true},
                {.frame = 405, .frameTaps = {{640, 282}}},
                {.frame = 406, .taps = {{1, 2}}, .frameTaps = {{3, 4}, {5, 6}}},
                {.frame = 460, .suspends = {0}},
                {.frame = 899, .jumpKey = true, .pauseKey = true}};
    r.checkEvery = 60;
    for (std::uint32_t k = 1; k <= 15; ++k) r.checks.push_back(k * 2654435761u);
    r.path = {{-4, -1.8125f}, {-3.5f, 0.5f}, {1000.25f, -20}};
    r.outcome = {true, 14.983334f, 25, 2, 5, 3, 0x0123456789abcdefull};
    r.playerName = "Sam";
    r.markers = {{12, RunMarker::Kind::HeartLost}, {12, RunMarker::Kind::SkillUsed}, {899, RunMarker::Kind::PickupStreak}};
    return r;
}

TEST(RecordingFormat, ReadsBackWhatWasWritten) {
    struct Case {
        const char* name;
        void (*change)(Recording&);
    };
    const Case cases[] = {
        {"a full run", [](Recording&) {}},
        {"a run with no input at all", [](Recording& r) { r.inputs.clear(); }},
        {"a run left before its first check", [](Recording& r) { r.frames = 30, r.inputs.resize(2), r.checks.clear(), r.path.clear(), r.markers.resize(1); }},
        {"a check every frame", [](Recording& r) { r.checkEvery = 1, r.checks.assign(900, 77u); }},
        {"a run that was left", [](Recording& r) { r.outcome.gameOver = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording r = sample();
        c.change(r);
        auto back = decodeRecording(encodeRecording(r));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, r);
    }
}

TEST(RecordingFormat, ARunsInputsKeptAsTheyComeReadBackAsTheyCame) {
    // The recorder keeps a run's inputs encoded while it lasts, and the file is made from them.
    InputLog log;
    const Recording r = sample();
    for (const RecordedInput& in : r.inputs) log.add(in);
    EXPECT_EQ(log.size(), r.inputs.size());
    EXPECT_EQ(log.decoded(), r.inputs);
    log.clear();
    EXPECT_TRUE(log.decoded().empty());
    log.add({.frame = 7, .typed = "x"});
    EXPECT_EQ(log.decoded(), (std::vector<RecordedInput>{{.frame = 7, .typed = "x"}})) << "cleared, it starts again at frame 0";
}

TEST(RecordingFormat, PathPointsAreKeptToASixtyFourthOfAUnit) {
    Recording r = sample();
    r.path = {{1.0f / 3.0f, -2.0f / 3.0f}};
    auto back = decodeRecording(encodeRecording(r));
    ASSERT_TRUE(back) << back.error();
    // 1/3 is 21.33 sixty-fourths and becomes 21; -2/3 is -42.67 and becomes -43. Rounding goes to
    // the nearest step, as cutting off would give -42.
    EXPECT_FLOAT_EQ(back->path[0].x, 21.0f / 64.0f);
    EXPECT_FLOAT_EQ(back->path[0].y, -43.0f / 64.0f);
}

/// Re-signs a changed file so that only the change itself is judged.
std::string resigned(std::string bytes) {
    // A 32-bit FNV-1a hash over everything but the last four bytes, which hold the sum itself.
    // Adding 4 to i, not subtracting it from the size, avoids unsigned wrap-around on short
    // strings.
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i)
        h = (h ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
    // Low byte first. The string needs at least four bytes, or size() - 4 would wrap and index far
    // outside it.
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(h >> (8 * i));
    return bytes;
}

TEST(RecordingFormat, RefusesWhatItCannotPlayWithAClearMessage) {
    std::string good = encodeRecording(sample());
    Recording otherVersion = sample();
    otherVersion.gameVersion = "0.0-old";
    std::string formatThree = good;
    formatThree[8] = 3;  // the format number follows the magic
    // The key byte of one input, found as the one byte two recordings differ in: skill 1 and 2.
    Recording one = sample(), two = sample();
    one.inputs = {{.frame = 5, .skillKey = 1}}, two.inputs = {{.frame = 5, .skillKey = 2}};
    std::string unknownKey = encodeRecording(one), other = encodeRecording(two);
    std::size_t at = 0;
    while (at < unknownKey.size() && unknownKey[at] == other[at]) ++at;
    ASSERT_LT(at, unknownKey.size());
    unknownKey[at] = 7;  // skill 7: there are four
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"an empty file", "", "not a Puka replay"},
        {"a picture", "\x89PNG\r\n\x1a\n and more bytes of a picture", "not a Puka replay"},
        {"another version of the game", encodeRecording(otherVersion), "recorded by Puka 0.0-old"},
        {"another format", resigned(formatThree), "recorded by Puka " + std::string(gameVersion()) + " in replay format 3; this is Puka " + gameVersion() + ", which plays only replay format 2"},
        {"a file cut short", good.substr(0, good.size() / 2), "damaged"},
        {"the header alone", good.substr(0, 12), "damaged"},
        {"one byte changed", [&] { std::string b = good; b[b.size() / 2] ^= 0x10; return b; }(), "check sum does not match"},
        {"bytes added at the end", resigned(good + "xxxx"), "damaged"},
        {"a key no version records", resigned(unknownKey), "an input of an unknown kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = decodeRecording(c.bytes);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
    }
}

TEST(RecordingFormat, AnotherVersionIsNamedWithThisOne) {
    // The version is changed before encoding, so the file carries a matching sum and only its
    // version is foreign.
    Recording r = sample();
    r.gameVersion = "9.9";
    auto back = decodeRecording(encodeRecording(r));
    ASSERT_FALSE(back);
    EXPECT_NE(back.error().find(std::string("this is Puka ") + gameVersion()), std::string::npos) << back.error();
}

TEST(RecordingFormat, EveryCutOfAFileIsRefused) {
    // Re-signed, so the reader itself must notice where the body stops making sense.
    std::string good = encodeRecording(sample());
    // The longest cut is five bytes short of the whole file, so the intact recording is not among
    // them.
    for (std::size_t n = 0; n + 4 < good.size(); ++n) {
        std::string cut = good.substr(0, n) + "\0\0\0\0";
        auto r = decodeRecording(n >= 12 ? resigned(cut) : cut);
        EXPECT_FALSE(r) << "a file cut to " << n << " bytes was read";
    }
}

TEST(RecordingFormat, ImpossibleCountsAreRefusedBeforeAnythingIsMade) {
    // A body claiming billions of inputs must fail on the count, not by filling memory.
    Recording r = sample();
    r.inputs.clear();
    // One past the limit is the smallest count that has to be refused.
    r.frames = Recording::kMaxFrames + 1;
    auto back = decodeRecording(encodeRecording(r));
    ASSERT_FALSE(back);
    EXPECT_NE(back.error().find("impossible count of frames"), std::string::npos) << back.error();
}

TEST(RecordingFormat, FilesAreWrittenWholeAndReadByName) {
    std::string path = ::testing::TempDir() + "/format-test.pukareplay";
    ASSERT_TRUE(writeRecording(path, sample()));
    auto back = readRecording(path);
    ASSERT_TRUE(back) << back.error();
    // sample() builds the same values on each call, so a second one serves as the expected
    // recording.
    EXPECT_EQ(*back, sample());
    auto missing = readRecording(path + ".missing");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find(path + ".missing"), std::string::npos);
    // The parent folder does not exist, and the writer must report that as a failure.
    EXPECT_FALSE(writeRecording("/nonexistent-folder/x.pukareplay", sample()));
}

// A folder the game keeps for itself refuses a link at its name: the recording is not written
// into the link's target. A place the player chose may be reached through a link.
TEST(RecordingFormat, AKeptRecordingNeverGoesThroughALinkedFolder) {
    namespace fs = std::filesystem;
    fs::path base = fs::path(::testing::TempDir()) / "format-link-test";
    fs::remove_all(base);
    fs::create_directories(base / "target");
    fs::create_directory_symlink(base / "target", base / "replays");
    std::string through = (base / "replays" / "run.pukareplay").string();
    auto refused = writeRecording(through, sample(), FolderLinks::Refuse);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("symbolic link"), std::string::npos) << refused.error();
    EXPECT_TRUE(fs::is_empty(base / "target"));
    EXPECT_TRUE(writeRecording(through, sample(), FolderLinks::Follow));
    EXPECT_TRUE(fs::exists(base / "target" / "run.pukareplay"));
    fs::remove_all(base);
}

}  // namespace
}  // namespace puka
