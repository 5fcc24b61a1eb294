// Comfort settings through the real binary: saved volumes, reduced motion, the frame saver.
#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace puka::test {
namespace {

TEST(ComfortSession, SavedVolumesAreHeardPerCategoryAndMuteSilencesThemAll) {
    TempDir dir;
    auto r = runScript(dir.path(), R"(prefs-set VolMusic int 50
prefs-set VolEffects int 0
load Intro
frames 2
load Menu
frames 30
print audio
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Menu music at half its channel volume (0.8), the loading sound on the interface channel silenced.
    EXPECT_NE(r.out.find("audio = music:0.4 ui:0\n"), std::string::npos) << r.out;

    TempDir muted;
    r = runScript(muted.path(), "prefs-set SOUND int 1\nprefs-set VolMusic int 50\nload Intro\nframes 2\nprint audio\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("audio = music:0\n"), std::string::npos) << "mute stays the master switch\n" << r.out;
}

}  // namespace
}  // namespace puka::test
