// Keyboard and gamepad navigation: moving the focus, pressing, Esc closing the top panel, and
// the jump and pause bindings with their refusals.
#include <gtest/gtest.h>

#include "engine/Panel.h"
#include "engine/Probe.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

// A 2x2 grid of buttons that count their presses, and a panel on top with its own close button.
constexpr const char* kScene = R"({"objects": [
  {"name": "Counter", "components": [{"type": "Probe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform", "stretch": true}], "children": [
    {"name": "A", "components": [{"type": "RectTransform", "pos": [-200, -100], "size": [120, 60]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Counter", "method": "pick", "arg": 1}]}]},
    {"name": "B", "components": [{"type": "RectTransform", "pos": [200, -100], "size": [120, 60]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Counter", "method": "pick", "arg": 2}]}]},
    {"name": "C", "components": [{"type": "RectTransform", "pos": [-200, 100], "size": [120, 60]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Counter", "method": "pick", "arg": 3}]}]},
    {"name": "D", "components": [{"type": "RectTransform", "pos": [200, 100], "size": [120, 60]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Counter", "method": "pick", "arg": 4}]}]},
    {"name": "Dialog", "active": false, "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image"},
      {"type": "Panel", "popSeconds": 0}], "children": [
      {"name": "Ok", "components": [{"type": "RectTransform", "pos": [0, 0], "size": [120, 60]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Counter", "method": "pick", "arg": 9}]}]},
      {"name": "Close", "components": [{"type": "RectTransform", "pos": [0, 150], "size": [120, 60]}, {"type": "Image"},
        {"type": "Button", "closes": true, "onClick": [{"target": "Dialog", "method": "hide"}]}]}]},
    {"name": "Notice", "active": false, "components": [{"type": "RectTransform", "size": [300, 100]}, {"type": "Image"},
      {"type": "Panel", "popSeconds": 0}]}
  ]}
]})";

// Each test starts from a freshly loaded grid with no ring shown. A button reports its press by
// calling pick on Counter's Probe, so the tests read presses from the event list and the focus
// from the navigator.
class Focus : public ::testing::Test {
protected:
    Harness h;
    void SetUp() override {
        // The list is static and outlives a test, so events left by an earlier one would count as
        // presses here.
        Probe::events.clear();
        ASSERT_TRUE(h.loadJson(kScene));
    }
    /// The presses since the last call, as "Counter:pickN".
    std::vector<std::string> picks() {
        // The prefix leaves out Counter's lifecycle events such as awake and update. Clearing
        // afterwards drops them too, so the next call covers new presses only.
        auto p = eventsOf("Counter:pick");
        Probe::events.clear();
        return p;
    }
    std::string focused() {
        Button* b = h.engine().service<FocusNavigator>().focused(h.engine());
        return b ? b->gameObject().name : "<none>";
    }
};

TEST_F(Focus, ArrowsWalkTheGridAndStopAtItsEdges) {
    EXPECT_EQ(focused(), "<none>") << "no ring until a navigation key";
    struct Step {
        const char* key;
        const char* lands;
    };
    // The steps form one walk, each starting where the last ended. The first Down only shows the
    // ring, on A. The second Right stays on B and the last Down stays on D, as nothing lies beyond
    // them. The pad's directions move the same ring as the arrows.
    const Step steps[] = {{"Down", "A"}, {"Right", "B"}, {"Right", "B"}, {"Down", "D"}, {"Left", "C"},
                          {"Up", "A"},   {"pad:dpright", "B"}, {"pad:dpdown", "D"}, {"Down", "D"}};
    for (const auto& s : steps) {
        h.key(s.key);
        EXPECT_EQ(focused(), s.lands) << "after " << s.key;
    }
}

TEST_F(Focus, EnterAndPadAPressTheFocusedButtonOnceAndAPointerHidesTheRing) {
    h.key("Return");  // the first Enter only shows the ring
    EXPECT_EQ(focused(), "A");
    EXPECT_TRUE(picks().empty());
    h.key("Right");
    h.key("Return");
    h.key("pad:a");
    // Enter and the pad's A each press B once. The Enter that showed the ring adds nothing.
    EXPECT_EQ(picks(), (std::vector<std::string>{"Counter:pick2", "Counter:pick2"}));
    InputFrame click;
    // Scene positions count from the middle of the 1280x720 view with y growing downwards. C at
    // (-200, 100) is therefore tapped at (440, 460) and reports pick3.
    click.taps.push_back({1280 / 2.0f - 200, 720 / 2.0f + 100});
    h.engine().frame(1.0f / 60, click);
    EXPECT_EQ(picks(), (std::vector<std::string>{"Counter:pick3"}));
    EXPECT_EQ(focused(), "<none>");
    h.key("pad:a");
    EXPECT_TRUE(picks().empty()) << "with the ring hidden, A is the jump button, not a press";
}

TEST_F(Focus, APanelOnTopTakesTheFocusAndEscClosesItThroughItsCloseButton) {
    // This puts the focus on A before the dialog opens, so the end of the test can see it come
    // back there.
    h.key("Down");
    h.engine().find("Dialog")->setActive(true);
    // No key is pressed in this frame: the focus moves into the dialog by itself.
    h.step();
    EXPECT_EQ(focused(), "Ok") << "buttons under the panel cannot hold the focus";
    h.key("Down");
    EXPECT_EQ(focused(), "Close");
    // Close is marked "closes" and its onClick hides the dialog. With popSeconds at 0 the dialog
    // is gone by the end of this same frame.
    h.key("Escape");
    EXPECT_FALSE(h.engine().find("Dialog")->activeSelf());
    EXPECT_FALSE(h.engine().input().pauseKey) << "an Esc that closed a panel does not also pause";
    EXPECT_EQ(focused(), "A");
}

TEST_F(Focus, EscHidesANoticeWithoutButtonsAndDoesNothingWithNoPanelOpen) {
    h.engine().find("Notice")->setActive(true);
    // The pad's B does what Esc does. Notice has no close button to press, so the panel itself is
    // hidden.
    h.key("pad:b");
    EXPECT_FALSE(h.engine().find("Notice")->activeSelf());
    h.key("Escape");
    EXPECT_TRUE(h.engine().input().pauseKey) << "with no panel open Esc is the pause key";
    EXPECT_TRUE(picks().empty());
}

TEST_F(Focus, ASceneThatHandlesEscItselfKeepsItsPanelsOpen) {
    // This load replaces the scene from SetUp. kScene + 1 skips the opening brace, because the
    // prefix brings its own brace and puts the extra setting ahead of "objects".
    ASSERT_TRUE(h.loadJson(std::string(R"({"backClosesPanels": false, )") + (kScene + 1)));
    h.engine().find("Dialog")->setActive(true);
    h.key("Escape");
    EXPECT_TRUE(h.engine().find("Dialog")->activeSelf());
    EXPECT_TRUE(h.engine().input().pauseKey);
}

TEST(KeyBindings, RemapsAreRefusedOnConflictsAndNavigationKeysAndSurviveTheStore) {
    KeyBindings k;
    struct Case {
        Action action;
        const char* key;
        bool ok;
    };
    // The order matters, since all cases bind on the same object. Pause cannot take Space while
    // Jump holds it by default, but once Jump has moved to W the same request succeeds. In the
    // same way pad:x is free for Jump and then refused for Pause.
    const Case cases[] = {
        {Action::Jump, "Escape", false},  {Action::Jump, "Up", false},      {Action::Pause, "Return", false},
        {Action::Pause, "Space", false},  {Action::Jump, "pad:start", false}, {Action::Jump, "pad:b", false},
        {Action::Jump, "W", true},        {Action::Pause, "Space", true},   {Action::Jump, "pad:x", true},
        {Action::Pause, "pad:x", false},  {Action::Jump, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(k.bind(c.action, c.key).ok(), c.ok);
    }
    // An action holds one key for each device. Binding pad:x therefore left W in place as the
    // keyboard's jump key.
    EXPECT_EQ(k.bound(Action::Jump, Device::Keyboard), "W");
    EXPECT_EQ(k.bound(Action::Pause, Device::Keyboard), "Space");
    EXPECT_EQ(k.bound(Action::Jump, Device::Gamepad), "pad:x");
    EXPECT_TRUE(k.triggers(Action::Jump, "W"));
    EXPECT_FALSE(k.triggers(Action::Jump, "Space"));

    PrefStore store;
    k.store(store);
    // A second object starts with the defaults, so W can only have come from the store.
    KeyBindings loaded;
    loaded.load(store);
    EXPECT_EQ(loaded.bound(Action::Jump, Device::Keyboard), "W");
    EXPECT_EQ(loaded.bound(Action::Pause, Device::Gamepad), "pad:start");
    loaded.resetDefaults();
    EXPECT_EQ(loaded.bound(Action::Jump, Device::Keyboard), "Space");

    store.setString("KeyJump", "Escape");  // a damaged store cannot bind a refused key
    store.setString("PadPause", "Space");  // nor a key to the wrong device
    // Both expected values are defaults: a refused entry leaves the action with a working key
    // instead of none.
    loaded.load(store);
    EXPECT_EQ(loaded.bound(Action::Jump, Device::Keyboard), "Space");
    EXPECT_EQ(loaded.bound(Action::Pause, Device::Gamepad), "pad:start");
}

TEST(KeyBindings, TheBindingsFileNamesTheSlotKeysAndABrokenOneIsRefusedNamingThePlace) {
    KeyBindings k;
    // A key's place in the list is its slot, counted from 1, and 0 means no slot. The key "1"
    // stands third here and picks slot 3, so a digit has no meaning of its own.
    ASSERT_TRUE(k.readText(R"({"slotKeys": ["Q", "pad:x", "1"]})", "bindings.json").ok());
    EXPECT_EQ(k.slotOf("Q"), 1);
    EXPECT_EQ(k.slotOf("pad:x"), 2);
    EXPECT_EQ(k.slotOf("1"), 3);
    EXPECT_EQ(k.slotOf("2"), 0) << "a key the file does not list picks no slot";
    EXPECT_EQ(k.slotOf(""), 0);
    struct Case {
        const char* text;
        const char* message;
    };
    // Places in the messages count from 0, unlike the slots: slotKeys[1] is the key of slot 2.
    // Each expected text is a fragment, looked for anywhere in the error.
    const Case cases[] = {
        {"{", "bindings.json: not valid JSON"},
        {R"(["1"])", R"(bindings.json: expected {"slotKeys": [...]})"},
        {R"({"slotKeys": "1"})", R"(expected {"slotKeys": [...]})"},
        {R"({"slotKeys": ["1", 2]})", "bindings.json: slotKeys[1]: expected a key name"},
        {R"({"slotKeys": [""]})", "slotKeys[0]: expected a key name"},
        {R"({"slotKeys": ["1", "Up"]})", "slotKeys[1]: Up moves through the menus"},
        {R"({"slotKeys": ["Escape"]})", "slotKeys[0]: Escape closes panels"},
        {R"({"slotKeys": ["1", "2", "1"]})", "slotKeys[2]: 1 picks an earlier slot already"},
        {R"({"slotKeys": ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"]})", "holds 10 keys, at most 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same object takes every case, so the check on pad:x also covers lists whose first
        // entries are good, such as "1" before "Up". Nothing of a refused list may be taken over.
        auto s = k.readText(c.text, "bindings.json");
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error().find(c.message), std::string::npos) << s.error();
        EXPECT_EQ(k.slotOf("pad:x"), 2) << "a refused file keeps the slot keys there were";
    }
    // An unreadable file gives an error that names its path.
    auto missing = k.readFile("no/such/bindings.json");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("no/such/bindings.json: cannot be read"), std::string::npos) << missing.error();
}

TEST(KeyBindings, ASlotKeyReachesTheFrameUnlessTheKeyJumpsOrPauses) {
    Harness h;  // with the game's bindings file: 1 to 4
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    h.key("3");
    EXPECT_EQ(h.engine().input().slotKey, 3);
    h.key("5");
    EXPECT_EQ(h.engine().input().slotKey, 0);
    // This is the engine's own object, so a list read into it applies from the next key on.
    KeyBindings& k = h.engine().service<KeyBindings>();
    ASSERT_TRUE(k.readText(R"({"slotKeys": ["Q", "W"]})", "test").ok());
    h.key("1");
    EXPECT_EQ(h.engine().input().slotKey, 0) << "the keys come from the file, not from the digits";
    h.key("W");
    EXPECT_EQ(h.engine().input().slotKey, 2);
    // Being a slot key does not stop Q from being bound to jump. The overlap is settled when the
    // key is pressed, where jump wins over slot 1.
    ASSERT_TRUE(k.bind(Action::Jump, "Q").ok());
    h.key("Q");
    EXPECT_TRUE(h.engine().input().jumpKey);
    EXPECT_EQ(h.engine().input().slotKey, 0) << "a key the player bound to jump only jumps";
}

TEST(KeyBindings, ACaptureTakesTheNextKeyInsteadOfActingAndEscCancels) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    std::vector<std::string> taken;
    h.engine().service<KeyCapture>().captureNext([&](const std::string& k) { taken.push_back(k); });
    h.key("Space");
    EXPECT_FALSE(h.engine().input().jumpKey);
    h.key("Space");
    EXPECT_TRUE(h.engine().input().jumpKey) << "only the one key is captured";
    // A capture is used up by one key, so it has to be asked for again.
    h.engine().service<KeyCapture>().captureNext([&](const std::string& k) { taken.push_back(k); });
    h.key("Escape");
    // A cancelled capture still calls back, with an empty name, which lets the caller tell it from
    // a chosen key.
    EXPECT_EQ(taken, (std::vector<std::string>{"Space", ""}));
}

}  // namespace
}  // namespace puka::test
