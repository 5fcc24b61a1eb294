// The title screen lives: the first image a newcomer sees moves (clouds drift, the cat runs
// across the meadow, START breathes), and with reduced motion it moves less. Read back from the
// game binary's screenshots half a second apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/GameProcess.h"
#include "support/Screenshot.h"

namespace puka::test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kChanged = 24;  // summed channel difference that counts a pixel as changed

/// Pixels that differ between the title drawn 6 s after launch and half a second later.
int changedPixels(bool reducedMotion) {
    TempDir dir("puka-title");
    std::string data = dir.file("data");
    // The comfort setting is read at launch, so it is stored by a first session.
    std::string setup = "prefs-set Sprivacy int 1\n";
    if (reducedMotion) setup += "prefs-set ReducedMotion int 1\n";
    EXPECT_EQ(runScript(data, setup).exitCode, 0);
    std::string a = dir.file("a.png"), b = dir.file("b.png");
    auto r = runScript(data, "seconds 6\nscreenshot " + a + "\nseconds 0.5\nscreenshot " + b + "\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    Screenshot first(a), second(b);
    if (!first.ok() || !second.ok()) return -1;
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Rgb p = first.at(x, y), q = second.at(x, y);
            changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > kChanged;
        }
    return changed;
}

TEST(TitleScreenSession, MovesWithinHalfASecondAndLessWithReducedMotion) {
    int lively = changedPixels(false);
    int calm = changedPixels(true);
    // A still title changes no pixel at all; the cat alone, 120 px further on, changes thousands.
    EXPECT_GT(lively, 5000) << "the title screen stands still";
    EXPECT_GT(calm, 0) << "reduced motion is calmer, not frozen";
    EXPECT_LT(calm, lively / 2) << "reduced motion moves much less";
    std::printf("title: %d pixels changed in 0.5 s, %d with reduced motion\n", lively, calm);
}

}  // namespace
}  // namespace puka
