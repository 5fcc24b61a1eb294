// Drawing places each UI picture where its rectangle says, through every kind of parent:
// scaled panels, objects without a rectangle, stretched insets and canvases inside canvases.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/Render.h"
#include "engine/UI.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

/// Keeps where each sprite was drawn, by sprite name (each fixture sprite name is unique).
class PlaceRecorder final : public RenderBackend {
public:
    // Forgets the previous drawing, so a picture that is not drawn again is missing from the map
    // instead of keeping an old rectangle.
    void begin(Color) override { drawn.clear(); }
    // A second drawing under the same name would replace the first, which is why the scene uses
    // each sprite once.
    void drawSprite(const std::string& sprite, const Rect& dst, float, Color, bool, float, FillMethod) override {
        drawn[sprite] = dst;
    }
    void drawRect(const Rect&, Color) override {}
    void drawText(const std::string&, const TextStyle&, const Rect&) override {}
    // A fixed size stands in for real image files. No rectangle in the scene is 10 by 10, so a
    // picture drawn at its sprite's size would not match.
    Vec2 spriteSize(const std::string&) override { return {10, 10}; }
    void present() override {}
    bool capturePng(const std::string&) override { return false; }
    std::map<std::string, Rect> drawn;
};

// Holder has no Image and so no entry in the test's table; it is there to give Inner a parent that
// is not the whole screen. Group has no RectTransform, so Icon has to find its place through it
// from Panel. Frame adds its own scale to Panel's uneven one, and Badge inherits both.
constexpr const char* kScene = R"({"objects": [
    {"name": "Holder", "components": [{"type": "RectTransform", "anchor": [0, 0], "pos": [300, 200], "size": [400, 300]}],
     "children": [
        {"name": "Inner", "components": [{"type": "Canvas"}, {"type": "RectTransform", "size": [50, 50]},
                                         {"type": "Image", "sprite": "inner_canvas"}],
         "children": [
            {"name": "OnScreen", "components": [{"type": "RectTransform", "anchor": [1, 1], "pos": [-20, -20], "size": [40, 40]},
                                                {"type": "Image", "sprite": "on_screen"}]}]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "scale": [0.5, 0.8], "components": [{"type": "RectTransform", "anchor": [0.25, 0.5], "pos": [40, -30], "size": [600, 400]},
                                         {"type": "Image", "sprite": "panel"}],
         "children": [
            {"name": "Group", "children": [
                {"name": "Icon", "components": [{"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "pos": [10, 20], "size": [80, 60]},
                                                {"type": "Image", "sprite": "icon"}]}]},
            {"name": "Frame", "scale": [1.5, 1.5], "components": [{"type": "RectTransform", "stretch": true, "inset": 12},
                                                                  {"type": "Image", "sprite": "frame"}],
             "children": [
                {"name": "Badge", "components": [{"type": "RectTransform", "anchor": [1, 0], "pos": [-5, 5], "size": [30, 30]},
                                                 {"type": "Image", "sprite": "badge"}]}]}]}]}
]})";

// The expected rectangles come from screenRect(), so the loop proves that drawing and layout
// agree, not that either is right. The fixed numbers after the loop pin one of them to the screen.
TEST(UiDrawing, EveryPictureIsDrawnAtItsScreenRectangle) {
    Harness h;
    PlaceRecorder recorder;
    h.engine().setRenderer(&recorder);
    ASSERT_TRUE(h.loadJson(kScene));
    h.step();
    h.engine().render();
    const std::map<std::string, std::string> where = {
        {"inner_canvas", "Holder/Inner"}, {"on_screen", "Holder/Inner/OnScreen"}, {"panel", "Canvas/Panel"},
        {"icon", "Canvas/Panel/Group/Icon"}, {"frame", "Canvas/Panel/Frame"}, {"badge", "Canvas/Panel/Frame/Badge"}};
    for (const auto& [sprite, path] : where) {
        SCOPED_TRACE(path);
        // This check has to come before the lookup below, because operator[] would add an empty
        // rectangle for a sprite that was never drawn.
        ASSERT_TRUE(recorder.drawn.count(sprite)) << "not drawn";
        Rect expected = h.object(path)->getComponent<RectTransform>()->screenRect();
        Rect got = recorder.drawn[sprite];
        EXPECT_FLOAT_EQ(got.x, expected.x);
        EXPECT_FLOAT_EQ(got.y, expected.y);
        EXPECT_FLOAT_EQ(got.w, expected.w);
        EXPECT_FLOAT_EQ(got.h, expected.h);
    }
    // The canvas inside another object places its content on the screen, not in its parent.
    Rect onScreen = recorder.drawn["on_screen"];
    // The screen is 1280 by 720. Anchor 1 starts at the right edge, pos moves the centre 20 to the
    // left, and half the width of 40 takes 20 more: 1280 - 20 - 20 = 1240.
    EXPECT_FLOAT_EQ(onScreen.x, 1280 - 20 - 20);
    EXPECT_FLOAT_EQ(onScreen.y, 720 - 20 - 20);
    // The engine holds a plain pointer to a local that is destroyed before the harness, so it is
    // taken back first.
    h.engine().setRenderer(nullptr);
}

}  // namespace
}  // namespace puka::test
