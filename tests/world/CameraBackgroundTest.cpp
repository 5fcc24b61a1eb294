// The camera keeps its offset from the cat; background layers scroll and wrap with the game clock.
#include <cmath>

#include <gtest/gtest.h>

#include "WorldTestKit.h"
#include "engine/Sprites.h"
#include "world/BackgroundMoveScript.h"

namespace puka::test {
namespace {

// Checks where the camera and the scrolling background layers stand after the cat or the game
// clock has moved. The camera keeps the distance to its player that it had at the start. A layer
// works out its place from its start position and the current game time, not from its last
// position, so a test can set the time, call update() and compare the result. Other tests step
// whole frames of 1/60 s to see the movement itself, including the jump back at each wrap. The
// last one loads the background template and measures whether its tiles span the view.
TEST(CameraFollowTest, KeepsTheStartOffsetOnAllThreeAxes) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [
      {"name": "Cat", "position": [-4, -1.8, 0]},
      {"name": "Main Camera", "position": [0, 0, -10], "components": [
        {"type": "Camera"}, {"type": "CameraFollow", "player": "Cat"}]}]})"));
    // This first frame has to run before the cat is moved, since the offset is taken from the
    // start positions.
    h.step();
    GameObject* cat = h.object("Cat");
    GameObject* cam = h.object("Main Camera");
    cat->setPosition({40, 0.7f, 2});  // ran on, jumped, and even changed depth
    h.step();
    // The start offset is (0, 0, -10) minus (-4, -1.8, 0), which is (4, 1.8, -10). Added to the
    // new cat position (40, 0.7, 2) it gives (44, 2.5, -8).
    EXPECT_EQ(cam->position(), (Vec3{44, 2.5f, -8}));
}

struct ScrollCase {
    float speed, offset;
    double clock;
    float expectedX;  // start x is 2
};

class BackgroundScroll : public ::testing::TestWithParam<ScrollCase> {};

// The shift is minus speed times clock, wrapped into the range from 0 up to the offset. With speed
// 1, offset 4 and clock 0.5, -0.5 wraps to 3.5 and the layer stands at 2 + 3.5 = 5.5.
TEST_P(BackgroundScroll, SitsAtStartPlusTheWrappedShift) {
    const ScrollCase c = GetParam();
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "Layer", "position": [2, 3, 5], "components": [
      {"type": "BackgroundMoveScript", "scrollSpeed": )" + std::to_string(c.speed) + R"(, "scrollOffset": )" +
                           std::to_string(c.offset) + "}]}]}"));
    h.step();
    auto* bg = h.find<BackgroundMoveScript>();
    // Sets the game time directly and updates by hand, so no frame adds its own time to the case.
    h.engine().time().time = c.clock;
    bg->update();
    Vec3 p = h.object("Layer")->position();
    EXPECT_NEAR(p.x, c.expectedX, 1e-3);
    EXPECT_EQ(p.y, 3.0f);
    EXPECT_EQ(p.z, 0.0f) << "moved to depth 0";
    EXPECT_GE(bg->newPos, 0.0f);
    // The upper end is excluded: a shift of exactly one wrap length must come out as 0, as in the
    // case with speed 2 at clock 2.
    EXPECT_LT(bg->newPos, c.offset);
}

// The last case stands for almost 28 hours of game time with a length that does not divide evenly.
// The remainder is about 5.53, so the layer sits near 14.25.
INSTANTIATE_TEST_SUITE_P(Cases, BackgroundScroll,
                         ::testing::Values(ScrollCase{1, 4, 0.0, 2},          // clock 0: at the start
                                           ScrollCase{1, 4, 0.5, 2 + 4 - 0.5},  // just after: offset - speed x clock
                                           ScrollCase{1, 4, 4.5, 2 + 4 - 0.5},  // one wrap later: the same place
                                           ScrollCase{2, 4, 2.0, 2},          // exactly on a wrap
                                           ScrollCase{-1, 4, 0.5, 2 + 0.5},   // negative: scrolls right
                                           ScrollCase{-1, 4, 4.5, 2 + 0.5},
                                           ScrollCase{1, 17.78f, 100000.25, 2 + 17.78f - std::fmod(100000.25f, 17.78f)}));

TEST(BackgroundScrollTest, MovesLeftSteadilyAndSnapsBackByTheWrapLength) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "Layer", "components": [
      {"type": "BackgroundMoveScript", "scrollSpeed": 3, "scrollOffset": 5}]}]})"));
    h.step();
    float last = h.object("Layer")->position().x;
    int snaps = 0;
    for (int i = 0; i < 600; ++i) {  // 10 s: 30 units of scroll, 6 wraps
        h.step();
        float x = h.object("Layer")->position().x;
        if (x > last) {
            ++snaps;
            // A snap adds the wrap length but still includes that frame's scroll of 0.05, so x
            // rises by 4.95 and not by 5.
            EXPECT_NEAR(x - last, 5 - 3 / 60.0f, 1e-3);
        } else {
            EXPECT_NEAR(last - x, 3 / 60.0f, 1e-3);
        }
        last = x;
    }
    EXPECT_EQ(snaps, 6);
}

TEST(BackgroundScrollTest, LayerUnderTheCameraStaysInView) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}], "children": [
      {"name": "Layer", "position": [0, 1, 0], "components": [
        {"type": "BackgroundMoveScript", "scrollSpeed": 1, "scrollOffset": 4}]}]}]})"));
    h.step();
    // The layer is a child of the camera, so a start position remembered in world units would
    // leave it 500 units behind. Its world x must be the camera's x plus a shift between 0 and 4.
    h.object("Main Camera")->setPosition({500, 0, -10});
    h.step();
    float x = h.object("Main Camera/Layer")->position().x;
    EXPECT_GE(x, 500.0f);
    EXPECT_LT(x, 504.0f);
}

TEST(BackgroundScrollTest, ANonPositiveWrapLengthIsReportedAndTheLayerStays) {
    // Wrapping by zero has no result, and a negative length has no range to wrap into. Both must
    // leave the layer where it was placed, with a log line that names the field.
    for (float offset : {0.0f, -3.0f}) {
        SCOPED_TRACE(offset);
        Harness h;
        ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "Layer", "position": [1, 2, 0], "components": [
          {"type": "BackgroundMoveScript", "scrollOffset": )" + std::to_string(offset) + "}]}]}"));
        h.seconds(2);
        Vec3 p = h.object("Layer")->position();
        EXPECT_EQ(p, (Vec3{1, 2, 0}));
        bool reported = false;
        for (auto& line : h.engine().log().lines()) reported |= line.find("scrollOffset") != std::string::npos;
        EXPECT_TRUE(reported);
    }
}

TEST(BackgroundTemplateTest, LayersCoverTheScreenAtEveryPhase) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "Main Camera", "position": [0, 0, -10],
      "components": [{"type": "Camera"}], "children": [{"template": "Background"}]}]})"));
    h.step();
    constexpr float kHalfWidth = 640 / 72.0f;
    int layers = 0;
    for (auto* bg : h.engine().findObjectsOfType<BackgroundMoveScript>()) {
        ++layers;
        SCOPED_TRACE(bg->gameObject().name);
        // The clock values are spread over different phases of the scroll, since a gap at a screen
        // edge may show at only some of them.
        for (double clock : {0.0, 1.3, 7.7, 123.4, 9876.5}) {
            h.engine().time().time = clock;
            bg->update();
            // Starts with the edges inside out, so the first tile replaces both. Each tile then
            // widens the span by half its sprite's width on either side of its centre.
            float left = 1e9f, right = -1e9f;
            for (auto* tile : bg->gameObject().children()) {
                auto* sr = tile->getComponent<SpriteRenderer>();
                left = std::min(left, tile->position().x - sr->size.x / 2);
                right = std::max(right, tile->position().x + sr->size.x / 2);
            }
            EXPECT_LE(left, -kHalfWidth) << "clock " << clock;
            EXPECT_GE(right, kHalfWidth) << "clock " << clock;
        }
    }
    // Without this count the test would pass even if the template had no layers to loop over.
    EXPECT_EQ(layers, 3);
}

}  // namespace
}  // namespace puka::test
