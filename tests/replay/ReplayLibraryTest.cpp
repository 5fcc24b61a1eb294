// The replays kept in the data folder: the ten newest runs and the best one.
#include <filesystem>

#include <gtest/gtest.h>

#include "replay/ReplayLibrary.h"
#include "support/GameProcess.h"

namespace puka::test {
namespace {

namespace fs = std::filesystem;

// Builds the smallest recording these tests need: 60 frames for each second of `time` and one zero
// check for every full `checkEvery` frames, so the count of checks agrees with the length. The
// path and inputs stay empty. Tests tell runs apart by `time` alone.
Recording run(float time, bool gameOver = true) {
    Recording r;
    r.gameVersion = gameVersion();
    r.frames = static_cast<std::uint32_t>(time * 60);
    r.checks.assign(r.frames / r.checkEvery, 0u);
    r.outcome.gameOver = gameOver;
    r.outcome.time = time;
    return r;
}

// Gives -1 for a recording that can't be read, a time no run here has, so a missing file fails the
// comparison instead of being dereferenced.
float timeOf(const std::string& path) {
    auto r = readRecording(path);
    return r ? r->outcome.time : -1;
}

TEST(ReplayLibrary, KeepsTheTenNewestRunsInOrder) {
    TempDir dir("puka-library");
    ReplayLibrary lib(dir.path());
    EXPECT_EQ(lib.lastPath(), "");
    // Times 1 to 12 double as serial numbers: with ten kept, 1 and 2 are gone, the oldest left is
    // 3 and the last is 12.
    for (int i = 1; i <= 12; ++i) ASSERT_TRUE(lib.save(run(static_cast<float>(i), false)));
    auto runs = lib.runPaths();
    ASSERT_EQ(runs.size(), 10u);
    EXPECT_EQ(timeOf(runs.front()), 3.0f);
    EXPECT_EQ(timeOf(lib.lastPath()), 12.0f);
    EXPECT_EQ(lib.bestPath(), "") << "a run that was left is never the best";
}

TEST(ReplayLibrary, TheBestIsTheLongestRunThatEnded) {
    TempDir dir("puka-library");
    ReplayLibrary lib(dir.path());
    struct Step {
        float time;
        bool gameOver;
        float bestAfter;
    };
    // 15 is shorter than the best, and 60 is the longest but was left, so 20 stands until 31. The
    // second 31 is a tie: the time is the same whichever of the two is kept.
    const Step steps[] = {{20, true, 20}, {15, true, 20}, {60, false, 20}, {31, true, 31}, {31, true, 31}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.time);
        ASSERT_TRUE(lib.save(run(s.time, s.gameOver)));
        EXPECT_EQ(timeOf(lib.bestPath()), s.bestAfter);
        // The file on disk and the recording in memory must agree after each save.
        ASSERT_NE(lib.best(), nullptr);
        EXPECT_EQ(lib.best()->outcome.time, s.bestAfter);
    }
    // Twenty more runs push every earlier run out; the best stays.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(lib.save(run(1)));
    EXPECT_EQ(timeOf(lib.bestPath()), 31.0f);
    EXPECT_EQ(ReplayLibrary(dir.path()).best()->outcome.time, 31.0f) << "a new session reads the kept best";
}

TEST(ReplayLibrary, ADamagedBestGivesWayToTheNextRunAndOtherFilesAreLeftAlone) {
    TempDir dir("puka-library");
    fs::create_directories(dir.path() + "/replays");
    writeFile(dir.path() + "/replays/best.pukareplay", "not a replay");
    writeFile(dir.path() + "/replays/notes.txt", "mine");
    // This name has the prefix and extension of a kept run, yet the count below expects only the
    // saved one.
    writeFile(dir.path() + "/replays/run-abc.pukareplay", "x");
    ReplayLibrary lib(dir.path());
    EXPECT_EQ(lib.best(), nullptr);
    // With no readable best to beat, a run of just 5 s takes its place.
    ASSERT_TRUE(lib.save(run(5)));
    EXPECT_EQ(timeOf(lib.bestPath()), 5.0f);
    EXPECT_TRUE(fs::exists(dir.path() + "/replays/notes.txt"));
    EXPECT_EQ(lib.runPaths().size(), 1u);
}

TEST(ReplayLibrary, AFolderThatCannotBeMadeIsReported) {
    TempDir dir("puka-library");
    // A plain file holding the name makes creating the folder fail whatever the user's
    // permissions.
    writeFile(dir.file("replays"), "a file where the folder would go");
    ReplayLibrary lib(dir.path());
    auto s = lib.save(run(5));
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("replay"), std::string::npos) << s.error();
}

}  // namespace
}  // namespace puka::test

namespace puka::test {
namespace {

TEST(ReplayLibrary, TheGhostRacesADownloadedRunAndADamagedDownloadChangesNothing) {
    TempDir dir("puka-library-race");
    ReplayLibrary lib(dir.path());
    ASSERT_TRUE(lib.save(run(20)));
    // No rival has been chosen yet, so the best run is the one raced.
    EXPECT_EQ(lib.raced()->outcome.time, 20.0f);
    // A run fetched from an online board is raced like any file.
    std::string fetched = dir.file("download.pukareplay");
    Recording number1 = run(50);
    // `run()` leaves the path empty, so the rival gets three points of its own.
    number1.path = {{0, 0}, {1, 0}, {2, 0}};
    ASSERT_TRUE(writeRecording(fetched, number1));
    ASSERT_TRUE(lib.race(fetched));
    EXPECT_EQ(lib.raced()->outcome.time, 50.0f);
    EXPECT_EQ(lib.runPaths().size(), 1u) << "the raced run is not one of the player's runs";
    // Another version's run (or a damaged file) is refused, and the rival stays.
    writeFile(fetched, "not a replay");
    EXPECT_FALSE(lib.race(fetched));
    // The rival's file was just overwritten, so its 50 s must come from what the library already
    // holds, not from a fresh read of that path.
    EXPECT_EQ(lib.raced()->outcome.time, 50.0f);
}

}  // namespace
}  // namespace puka::test
