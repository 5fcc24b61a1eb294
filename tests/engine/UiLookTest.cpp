// How the UI answers the player: a button under the mouse grows, a pressed or just-clicked one
// sinks and darkens, a closed panel is gone for touches at once but fades out on screen, and a
// suspended game shows what to do to go on.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Panel.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

/// Keeps each sprite's last rectangle and tint, and every text drawn.
class LookRecorder final : public RenderBackend {
public:
    struct Drawn {
        Rect rect;
        Color tint;
    };
    // Both lists start empty for each drawing, so the tests can read a missing sprite or text as
    // "not shown this time".
    void begin(Color) override {
        sprites.clear();
        texts.clear();
    }
    // Only the last drawing of a name is kept, so each sprite under test belongs to one object.
    void drawSprite(const std::string& sprite, const Rect& dst, float, Color tint, bool, float, FillMethod) override {
        sprites[sprite] = {dst, tint};
    }
    void drawRect(const Rect&, Color) override {}
    void drawText(const std::string& text, const TextStyle&, const Rect&) override { texts.push_back(text); }
    Vec2 spriteSize(const std::string&) override { return {10, 10}; }
    void present() override {}
    bool capturePng(const std::string&) override { return false; }
    std::map<std::string, Drawn> sprites;
    std::vector<std::string> texts;
};

// With anchor and pivot at 0, pos is the top left corner: Play covers x 100 to 300 and y 100 to
// 180, Locked x 400 to 600 at the same height. Target has a Panel but no picture, so clicking Play
// changes nothing else that the recorder sees. The sizes and popSeconds are repeated as numbers in
// the tests below and must change with them.
constexpr const char* kScene = R"({"objects": [
    {"name": "Target", "components": [{"type": "Panel"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "components": [{"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "pos": [100, 100], "size": [200, 80]},
                                        {"type": "Image", "sprite": "play"},
                                        {"type": "Button", "onClick": [{"target": "Target", "method": "toggle"}]}],
         "children": [{"name": "Icon", "components": [{"type": "RectTransform", "size": [40, 40]}, {"type": "Image", "sprite": "play_icon"}]}]},
        {"name": "Locked", "components": [{"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "pos": [400, 100], "size": [200, 80]},
                                          {"type": "Image", "sprite": "locked"},
                                          {"type": "Button", "interactable": false}]},
        {"name": "Dialog", "components": [{"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "pos": [700, 300], "size": [300, 200]},
                                          {"type": "Image", "sprite": "dialog"}, {"type": "Panel", "popSeconds": 0.2}],
         "children": [{"name": "Close", "components": [{"type": "RectTransform", "size": [60, 60]}, {"type": "Image", "sprite": "close"},
                                                       {"type": "Button", "onClick": [{"target": "Canvas/Dialog", "method": "hide"}]}]}]}]}
]})";

// Every test gets its own harness, recorder and freshly loaded scene, so no press or fade carries
// over from one test to another.
class UiLook : public ::testing::Test {
protected:
    // A scene that fails to load is a fatal failure here, and the test body is then not run.
    void SetUp() override {
        h.engine().setRenderer(&recorder);
        ASSERT_TRUE(h.loadJson(kScene));
        h.seconds(0.5);  // the dialog's pop-in is over
    }
    /// One frame with the mouse at `at` (held or not), then a drawing of it.
    LookRecorder::Drawn frameWithPointer(std::optional<Vec2> at, bool held, const std::string& sprite) {
        InputFrame in;
        in.pointer = at;
        in.pointerHeld = held;
        h.engine().frame(1.0f / 60, in);
        h.engine().render();
        // at() throws when the sprite was not drawn, which fails the test instead of comparing an
        // empty rectangle. The result is a copy, so it outlives the next drawing, which clears the
        // map.
        return recorder.sprites.at(sprite);
    }
    Harness h;
    LookRecorder recorder;
    // Play's rectangle at rest, the same numbers as its pos and size in the scene.
    const Rect kPlay{100, 100, 200, 80};
};

Vec2 centreOf(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

TEST_F(UiLook, AButtonGrowsUnderTheMouseAndSinksDarkerWhilePressed) {
    struct Case {
        const char* what;
        std::optional<Vec2> at;
        bool held;
        // Play is 200 by 80, so 1.05 gives 210 by 84 and 0.93 gives 186 by 74.4.
        float scale;   // of the button's rectangle, about its centre
        bool darker;
    };
    const Case cases[] = {
        {"no mouse", std::nullopt, false, 1.0f, false},
        {"mouse elsewhere", Vec2{5, 5}, false, 1.0f, false},
        {"hovered", Vec2{150, 130}, false, 1.05f, false},
        {"held down", Vec2{150, 130}, true, 0.93f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.seconds(0.5);  // any earlier press has worn off
        auto play = frameWithPointer(c.at, c.held, "play");
        EXPECT_NEAR(play.rect.w, kPlay.w * c.scale, 0.01);
        EXPECT_NEAR(play.rect.h, kPlay.h * c.scale, 0.01);
        // Play's pivot is its corner, so scaling about the pivot would move the centre: at 1.05 it
        // would go from x 200 to 205. This check holds it at 200.
        EXPECT_NEAR(centreOf(play.rect).x, centreOf(kPlay).x, 0.01) << "it grows and sinks in place";
        EXPECT_NEAR(centreOf(play.rect).y, centreOf(kPlay).y, 0.01);
        // Compared as a truth value, so the cases that are not pressed must also keep full red.
        EXPECT_EQ(play.tint.r < 255, c.darker);
        // The icon has no Button of its own; its width of 42 or 37.2 can only come from its
        // parent's scale.
        EXPECT_NEAR(recorder.sprites.at("play_icon").rect.w, 40 * c.scale, 0.01) << "its content follows";
    }
}

// The mouse is held down inside Locked, which would shrink a usable button to 186. The width must
// stay exactly 200.
TEST_F(UiLook, AButtonThatCannotBeUsedLooksFadedAndDoesNotReactToTheMouse) {
    auto locked = frameWithPointer(Vec2{450, 130}, true, "locked");
    EXPECT_EQ(locked.rect.w, 200);
    EXPECT_LT(locked.tint.a, 200) << "faded";
    EXPECT_LT(locked.tint.r, 255) << "and darker";
    EXPECT_EQ(h.engine().pressedButton(), nullptr);
}

TEST_F(UiLook, AClickedButtonShowsPressedForAMomentThenComesBack) {
    InputFrame click;
    // A tap alone, with no pointer position and nothing held, so the pressed look here comes from
    // the click itself.
    click.taps.push_back({150, 130});
    h.engine().frame(1.0f / 60, click);
    h.engine().render();
    EXPECT_LT(recorder.sprites.at("play").rect.w, 200) << "a tap (or a script's press) is seen pressed";
    h.seconds(0.3);
    h.engine().render();
    // Exact equality: after 0.3 seconds the button must be fully back, not just close to its size.
    EXPECT_EQ(recorder.sprites.at("play").rect.w, 200);
}

TEST_F(UiLook, AClosedPanelTakesNoTouchesAtOnceButFadesOutOnScreen) {
    GameObject* dialog = h.object("Canvas/Dialog");
    // Presses the Close button, whose onClick calls hide on the dialog.
    ASSERT_TRUE(h.press("hide"));
    EXPECT_FALSE(dialog->activeSelf()) << "closed at once for the game and for scripts";
    EXPECT_EQ(h.engine().buttonAt({730, 330}), nullptr) << "its buttons no longer take touches";
    h.engine().render();
    ASSERT_TRUE(recorder.sprites.count("dialog")) << "still drawn just after closing";
    // Copied now, because the next drawing replaces the recorded values.
    float alphaEarly = recorder.sprites.at("dialog").tint.a;
    float widthEarly = recorder.sprites.at("dialog").rect.w;
    // Half of the dialog's popSeconds of 0.2, so the fade is caught midway.
    h.seconds(0.1);
    h.engine().render();
    ASSERT_TRUE(recorder.sprites.count("dialog"));
    EXPECT_LT(recorder.sprites.at("dialog").tint.a, alphaEarly) << "fading";
    EXPECT_LT(recorder.sprites.at("dialog").rect.w, widthEarly) << "shrinking back the way it popped in";
    EXPECT_TRUE(recorder.sprites.count("close")) << "with its content";
    // Together with the 0.1 above this makes 0.25 seconds, just past the 0.2 of popSeconds.
    h.seconds(0.15);
    h.engine().render();
    EXPECT_FALSE(recorder.sprites.count("dialog")) << "gone once the fade is over";
}

TEST_F(UiLook, APanelOpenedAgainWhileFadingIsSimplyShown) {
    GameObject* dialog = h.object("Canvas/Dialog");
    dialog->getComponent<Panel>()->hide();
    // One step lets the closing begin, so that show() interrupts a fade already under way.
    h.step();
    dialog->getComponent<Panel>()->show();
    h.seconds(0.5);
    h.engine().render();
    ASSERT_TRUE(recorder.sprites.count("dialog"));
    // Full opacity and the full width of 300 show that nothing of the interrupted fade is left.
    EXPECT_EQ(recorder.sprites.at("dialog").tint.a, 255);
    EXPECT_EQ(recorder.sprites.at("dialog").rect.w, 300);
}

TEST_F(UiLook, ASuspendedGameSaysHowToGoOn) {
    // Draws anew on each call. The recorder empties its texts first, so the answer is about the
    // current state only, and the whole text must match.
    auto veil = [&] {
        h.engine().render();
        return std::find(recorder.texts.begin(), recorder.texts.end(), "Paused, click to continue") != recorder.texts.end();
    };
    EXPECT_FALSE(veil());
    h.engine().setSuspended(true);
    // No step is run in between: the message has to follow the suspended state at the very next
    // drawing.
    EXPECT_TRUE(veil());
    h.engine().setSuspended(false);
    EXPECT_FALSE(veil());
}

}  // namespace
}  // namespace puka::test
