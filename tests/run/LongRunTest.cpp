// A run has no upper length: far from the origin 32-bit positions get coarse (after about
// seven hours the cat's steps would exceed a pixel), so the world is moved back near the
// origin from time to time. The cat must move the same way wherever the run has got to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Physics.h"
#include "profile/Profile.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

/// The cat on the first chunk, both placed `far` world units along (as if that far into a run).
std::string runSceneAt(double far) {
    std::string x = std::to_string(far), cat = std::to_string(far - 4);
    return R"({"objects": [
      {"name": "Chunks", "position": [)" + x + R"(, 0, 0], "children": [{"template": "FirstChunk"}]},
      {"name": "Cat", "tag": "Player", "position": [)" + cat + R"(, -1.8, 0], "components": [
        {"type": "Rigidbody2D", "freezeRotation": true},
        {"type": "BoxCollider2D", "size": [0.9, 1.24]},
        {"type": "PlayerControl"}]}]})";
}

struct Trace {
    std::vector<float> steps;  // the cat's movement along x, frame by frame
    float farthestFromOrigin = 0;
    float lowestY = 0;
    int hits = 0;
    Vec2 shifted;
};

/// Plays `frames` frames, jumping at obstacles ahead like a careful player.
Trace play(double far, int frames) {
    Harness h;
    EXPECT_TRUE(h.loadJson(runSceneAt(far)));
    Profile::heart = 1000;
    GameObject* cat = h.object("Cat");
    Trace t;
    t.lowestY = cat->position().y;
    // Where the cat is in the run, whatever the shifts: in double, so the measure is not coarse itself.
    auto along = [&] { return static_cast<double>(cat->position().x) - h.engine().service<WorldShift>().total().x; };
    double last = along();
    for (int f = 0; f < frames; ++f) {
        if (obstacleJustAhead(h.engine(), *cat)) h.jump();
        else h.step();
        double now = along();
        t.steps.push_back(static_cast<float>(now - last));
        last = now;
        t.farthestFromOrigin = std::max(t.farthestFromOrigin, std::abs(cat->position().x));
        t.lowestY = std::min(t.lowestY, cat->position().y);
    }
    t.hits = 1000 - Profile::heart;
    t.shifted = h.engine().service<WorldShift>().total();
    return t;
}

TEST(LongRun, EightHoursInTheCatMovesAsInTheFirstMinute) {
    // Eight hours of running at the cat's 5 world units a second, to a multiple of the shift:
    // moved back, that run lies where a run placed 1024 units along lies, so the two must move
    // alike to the last bit (a minute takes each past the next shift too).
    constexpr double kEightHours = 141 * 1024.0;
    Trace first = play(1024, 60 * 60), late = play(kEightHours, 60 * 60);
    EXPECT_EQ(late.shifted.x - first.shifted.x, -140 * 1024.0f) << "the world was moved back";
    EXPECT_LE(late.farthestFromOrigin, 1024 + 10) << "and stays near the origin";
    ASSERT_EQ(first.steps.size(), late.steps.size());
    float worst = 0;
    for (std::size_t i = 1; i < first.steps.size(); ++i) worst = std::max(worst, std::abs(first.steps[i] - late.steps[i]));
    // A pixel is a hundredth of a world unit; unshifted, eight hours in, steps are off by most of one.
    EXPECT_LT(worst, 1e-3f) << "steps differ from those of the first minute";
    EXPECT_EQ(late.hits, first.hits);
}

TEST(LongRun, ARunPastTheShiftKeepsStreamingFairGround) {
    // Five minutes: the cat passes 1024 world units once, mid-run.
    Trace t = play(0, 5 * 60 * 60);
    EXPECT_EQ(t.shifted.x, -1024.0f);
    EXPECT_GT(t.lowestY, -4.5f) << "fell through the ground at the shift";
    EXPECT_LE(t.hits, 3) << "obstacles stay fair to jump across the shift";
    double distance = 0;
    for (float s : t.steps) distance += s;
    EXPECT_GT(distance, 0.95 * 5 * 5 * 60) << "held up somewhere";
    EXPECT_LT(*std::max_element(t.steps.begin(), t.steps.end()), 0.2f) << "no leap forward at the shift";
}

}  // namespace
}  // namespace puka::test
