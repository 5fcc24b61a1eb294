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

// Low and High have the same size and both lie at the centre of the screen, where the tap lands.
// High comes later among the children and is therefore on top. Each button passes its own number
// to the probe, which tells which one was clicked.
TEST(ClickRouting, GoesToTopmostShownInteractableButton) {
    struct Case {
        const char* name;
        bool hideHigh, disableHigh, showModal;
        int expected;  // -1 = nothing clicked
    };
    // Hiding and disabling High differ: a hidden button lets the click through to Low, a disabled
    // one stops it. Modal has an Image but no Button, and that is enough to block.
    const Case cases[] = {
        {"topmost wins", false, false, false, 2},
        {"hidden button is skipped", true, false, false, 1},
        {"non-interactable topmost swallows the click", false, true, false, -1},
        {"modal overlay blocks everything below", false, false, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case, so the probe starts again at -1.
        Harness h;
        ASSERT_TRUE(h.loadJson(kStack));
        if (c.hideHigh) h.object("Canvas/High")->setActive(false);
        if (c.disableHigh) h.object("Canvas/High")->getComponent<Button>()->interactable = false;
        if (c.showModal) h.object("Canvas/Modal")->setActive(true);
        h.engine().tap({640, 360});
        EXPECT_EQ(h.find<Probe>()->argSeen, c.expected);
    }
}

TEST(ClickRouting, HiddenParentHidesItsButtons) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kStack));
    // Only the canvas is switched off; the buttons' own active flags are left alone.
    h.object("Canvas")->setActive(false);
    EXPECT_FALSE(h.press("pick", 1));
    EXPECT_FALSE(h.press("pick", 2));
    EXPECT_EQ(h.find<Probe>()->argSeen, -1);
}

TEST(ClickRouting, PressNeedsTheButtonToBeReachableAtItsCentre) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kStack));
    // The method and argument pick out Low, yet press refuses it, because High lies over its
    // centre.
    EXPECT_FALSE(h.press("pick", 1)) << "covered by High";
    EXPECT_TRUE(h.press("pick", 2));
}

// Being a macro for a literal, it joins the string literals next to it.
#define FFFD "\xEF\xBF\xBD"  // U+FFFD, what a control character or a broken byte becomes

TEST(TypedText, ControlCharactersAndInvalidUtf8AreReplacedAndLengthIsCapped) {
    struct Case {
        std::string raw;
        int limit;
        std::string expected;
    };
    // Broken input gives one replacement per byte, so the cut-off "\xe2\x82" becomes two and the
    // surrogate "\xed\xa0\x80" three. "a\x01" is split from "b" because b is a hex digit and would
    // join the escape. The explicit length 9 keeps the zero byte in the string.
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
        // Shortened so that the case of 1000 letters does not flood a failure message.
        SCOPED_TRACE(c.raw.substr(0, 20));
        EXPECT_EQ(sanitizeTyped(c.raw, c.limit), c.expected);
    }
}

}  // namespace
}  // namespace puka::test
