// Click routing and typed text.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/UI.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

// Two buttons at the same place; an overlay panel above them that can be shown.
constexpr const char* kStack = R"({"objects": [
    {"name": "A", "components": [{"type": "Probe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Low", "components": [{"type": "RectTransform", "size": [200, 100]}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "A", "method": "pick", "arg": 1}]}]},
        {"name": "High", "components": [{"type": "RectTransform", "size": [200, 100]}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "A", "method": "pick", "arg": 2}]}]},
        {"name": "Modal", "active": false, "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image"}]}
    ]}]})";

// Both buttons are centred on the tap point and High comes later among the siblings, so it lies on
// top. The argument that reaches the probe tells which button took the click: 1 for Low, 2 for
// High.
TEST(ClickRouting, GoesToTopmostShownInteractableButton) {
    struct Case {
        const char* name;
        bool hideHigh, disableHigh, showModal;
        int expected;  // -1 = nothing clicked
    };
    const Case cases[] = {
        {"topmost wins", false, false, false, 2},
        {"hidden button is skipped", true, false, false, 1},
        {"non-interactable topmost swallows the click", false, true, false, -1},
        {"modal overlay blocks everything below", false, false, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, so the probe starts at -1 and no hidden or disabled object
        // carries over.
        Harness h;
        ASSERT_TRUE(h.loadJson(kStack));
        if (c.hideHigh) h.object("Canvas/High")->setActive(false);
        // The button stops answering but its object is still shown, so it keeps covering Low;
        // hiding the object instead lets the tap through.
        if (c.disableHigh) h.object("Canvas/High")->getComponent<Button>()->interactable = false;
        // The overlay has an image and no button, which is enough to stop the tap for everything
        // under it.
        if (c.showModal) h.object("Canvas/Modal")->setActive(true);
        h.engine().tap({640, 360});
        EXPECT_EQ(h.find<Probe>()->argSeen, c.expected);
    }
}

TEST(ClickRouting, HiddenParentHidesItsButtons) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kStack));
    // Only the canvas is switched off; the buttons' own flags stay on, so they must be judged by
    // their parents as well.
    h.object("Canvas")->setActive(false);
    EXPECT_FALSE(h.press("pick", 1));
    EXPECT_FALSE(h.press("pick", 2));
    EXPECT_EQ(h.find<Probe>()->argSeen, -1);
}

TEST(ClickRouting, PressNeedsTheButtonToBeReachableAtItsCentre) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kStack));
    // Low is shown and interactable, yet its centre is also High's, and a press counts only if the
    // button itself would get a tap there.
    EXPECT_FALSE(h.press("pick", 1)) << "covered by High";
    EXPECT_TRUE(h.press("pick", 2));
}

// Two canvases over the same place, each with a button; the lower one's button is scaled
// inside a scaled panel, so its rectangle follows from the levels above.
constexpr const char* kLayers = R"({"objects": [
    {"name": "A", "components": [{"type": "Probe"}]},
    {"name": "Back", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
        {"name": "Panel", "scale": [0.5, 0.5], "components": [{"type": "RectTransform", "size": [800, 400]}], "children": [
            {"name": "Go", "scale": [2, 1], "components": [{"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "pos": [0, 0], "size": [100, 100]},
                {"type": "Button", "onClick": [{"target": "A", "method": "pick", "arg": 1}]}]}]}]},
    {"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 2}], "children": [
        {"name": "Go", "components": [{"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "pos": [440, 260], "size": [60, 60]},
            {"type": "Button", "onClick": [{"target": "A", "method": "pick", "arg": 2}]}]}]}]})";

TEST(ClickRouting, CanvasesTakeClicksInTheirSortingOrderAsTheyComeGoAndChangeLayer) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kLayers));
    auto tapped = [&](Vec2 at) {
        // Reset before each tap, so a miss reads as -1 and not as the previous tap's answer.
        h.find<Probe>()->argSeen = -1;
        h.engine().tap(at);
        return h.find<Probe>()->argSeen;
    };
    // The panel (800x400 at half scale, centred) starts at (440, 260); the button in it is 100
    // wide at twice its width, half scale: 100 x 50 on the screen.
    Rect go = h.object("Back/Panel/Go")->getComponent<RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(go.x, 440);
    // Scales multiply down the levels: 100 x 2 x 0.5 = 100 wide and 100 x 1 x 0.5 = 50 high.
    EXPECT_FLOAT_EQ(go.w, 100);
    EXPECT_FLOAT_EQ(go.h, 50);
    EXPECT_EQ(tapped({470, 280}), 2) << "the front canvas's button is on top";
    // The front button ends at x 440 + 60 = 500 and the back one at 440 + 100 = 540, so 530 lies
    // on the back one alone.
    EXPECT_EQ(tapped({530, 280}), 1) << "beside it, the back canvas's";
    EXPECT_EQ(tapped({470, 305}), 2) << "below the scaled button: only the front one";
    // x 530 is past the front button's edge at 500, and y 315 is past the back one's at 260 + 50 =
    // 310.
    EXPECT_EQ(tapped({530, 315}), -1) << "below both";
    // A plain field write with no frame after it: the very next tap must already go by the new
    // order, 3 above 2.
    h.object("Back")->getComponent<Canvas>()->sortingOrder = 3;
    EXPECT_EQ(tapped({470, 280}), 1) << "the back canvas moved to the front";
    h.engine().destroy(h.object("Back"));
    // The destroyed canvas goes at the frame's end, so a step is needed before tapping again.
    h.step();
    EXPECT_EQ(tapped({470, 280}), 2) << "gone with its canvas";
    // This point hit the back button before; the front one never reached it.
    EXPECT_EQ(tapped({530, 280}), -1);
    EXPECT_EQ(h.engine().canvasesInDrawOrder().size(), 1u);
}

// A macro, because only string literals join with their neighbours at compile time; a constant
// could not stand between the pieces in the cases below.
#define FFFD "\xEF\xBF\xBD"  // U+FFFD, what a control character or a broken byte becomes

// Two small buttons side by side on a panel, a large one under the panel, and a cover that can
// be shown over the small ones.
constexpr const char* kSmall = R"({"objects": [
    {"name": "A", "components": [{"type": "Probe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Game", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "A", "method": "pick", "arg": 9}]}]},
        {"name": "Panel", "components": [{"type": "RectTransform", "size": [600, 300]}, {"type": "Image"}], "children": [
            {"name": "Left", "components": [{"type": "RectTransform", "pos": [-30, 0], "size": [40, 40]}, {"type": "Image"},
                {"type": "Button", "onClick": [{"target": "A", "method": "pick", "arg": 1}]}]},
            {"name": "Right", "components": [{"type": "RectTransform", "pos": [30, 0], "size": [40, 40]}, {"type": "Image"},
                {"type": "Button", "onClick": [{"target": "A", "method": "pick", "arg": 2}]}]},
            {"name": "Off", "components": [{"type": "RectTransform", "pos": [110, 0], "size": [100, 100]}, {"type": "Image"},
                {"type": "Button", "interactable": false, "onClick": [{"target": "A", "method": "pick", "arg": 3}]}]}
        ]},
        {"name": "Cover", "active": false, "components": [{"type": "RectTransform", "size": [300, 300]}, {"type": "Image"}]}
    ]}]})";

// The large Game button picks 9, and no case expects it: the panel over it stops taps that miss
// the small buttons, so a near miss must never fall through to what lies behind.
TEST(ClickRouting, AFingerReachesASmallButtonThroughItsTouchTarget) {
    // Left spans x 590..630 and Right 650..690 around y 340..380; Off 700..800 (not interactable).
    struct Case {
        const char* name;
        float minTarget;
        Vec2 at;
        bool cover;
        int expected;  // -1 = nothing clicked
    };
    // A minimum of 90 grows Left, centred at (610, 360), to x 565..655 and y 315..405, and Right
    // to x 625..715. So 580 and y 322 reach Left while 560 does not. At x 643 both grown targets
    // match: Left's edge is 13 away and Right's 7, so Right wins. x 705 is within Right's grown
    // target too, but it lies on Off itself, which keeps the tap.
    const Case cases[] = {
        {"without a minimum a near miss hits the panel", 0, {580, 360}, false, -1},
        {"a near miss reaches the small button", 90, {580, 360}, false, 1},
        {"above it, within the grown target", 90, {610, 322}, false, 1},
        {"beyond the grown target nothing", 90, {560, 360}, false, -1},
        {"between the two the nearer one", 90, {643, 360}, false, 2},
        {"on a button itself that button", 90, {600, 360}, false, 1},
        {"a cover over the small buttons hides them", 90, {580, 360}, true, -1},
        {"a tap on a button that is not interactable is not passed on", 90, {705, 360}, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        ASSERT_TRUE(h.loadJson(kSmall));
        // Set after loading and before the tap; 0 leaves each button at its drawn size.
        h.engine().service<Comfort>().minTouchTarget = c.minTarget;
        // The cover spans x 490..790 and y 210..510, so it lies over the tap point as well as the
        // small buttons.
        if (c.cover) h.object("Canvas/Cover")->setActive(true);
        h.engine().tap(c.at);
        EXPECT_EQ(h.find<Probe>()->argSeen, c.expected);
    }
}

TEST(TypedText, ControlCharactersAndInvalidUtf8AreReplacedAndLengthIsCapped) {
    struct Case {
        std::string raw;
        int limit;
        std::string expected;
    };
    // Each rejected byte gets its own mark, so a cut-off three-byte character with two bytes left
    // gives two. The overlong form, the surrogate and the value past U+10FFFF look well formed by
    // their lead bytes but are not valid UTF-8, while the accented letters and the four-byte
    // character pass unchanged. The literal after \x01 is split because b would be read as another
    // hex digit, and the string with a zero byte is given its length because it would otherwise
    // end there.
    const Case cases[] = {
        {"PUKA2024", 64, "PUKA2024"},
        {"a\x01" "b\nc", 64, "a" FFFD "b" FFFD "c"},
        {std::string("PUKA2024\0", 9), 64, "PUKA2024" FFFD},
        {"ok\xff\xfe" "go", 64, "ok" FFFD FFFD "go"},
        {"\xc3\xa9t\xc3\xa9", 64, "\xc3\xa9t\xc3\xa9"},
        {std::string(1000, 'x'), 16, std::string(16, 'x')},
        {"\xe2\x82", 64, FFFD FFFD},
        {"\xc0\xaf", 64, FFFD FFFD},
        {"\xed\xa0\x80", 64, FFFD FFFD FFFD},
        {"\xf4\x90\x80\x80", 64, FFFD FFFD FFFD FFFD},
        {"\xf0\x9f\x98\xba", 64, "\xf0\x9f\x98\xba"},
    };
    for (const auto& c : cases) {
        // Cut to 20 bytes so that the 1000-character case does not flood a failure message.
        SCOPED_TRACE(c.raw.substr(0, 20));
        EXPECT_EQ(sanitizeTyped(c.raw, c.limit), c.expected);
    }
}

}  // namespace
}  // namespace puka::test
