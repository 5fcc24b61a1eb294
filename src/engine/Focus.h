// Keyboard and gamepad navigation of the UI: one focused button at a time, shown by a ring.
// Arrows or the D-pad move the focus to the nearest reachable button that way, Enter or A
// presses it through the normal click path, Esc or B closes the top panel.
#pragma once
#include <optional>

#include "engine/Math.h"
#include "engine/Object.h"

namespace puka {

class Engine;
class Button;
class Panel;

enum class NavMove { Up, Down, Left, Right };

class FocusNavigator {
public:
    /// Moves the focus (the first move only shows the ring on the button nearest the top left).
    void move(Engine& e, NavMove m);
    /// Clicks the focused button; false when the ring is hidden or nothing is focused.
    bool press(Engine& e);
    /// Closes the top open panel with its close button (or hides a panel that has no buttons);
    /// false when no panel is open or the top one has no way out but a choice.
    bool back(Engine& e);
    /// Puts the ring on `b` (tests, and code that opens a panel on a chosen button).
    void focusOn(Button* b);
    /// A pointer was used: the ring hides until the next navigation key.
    void pointerUsed() { visible_ = false; }
    /// The focused button while the ring shows; a button that stopped being reachable (its panel
    /// closed or another opened on top) hands the focus to the first reachable one.
    [[nodiscard]] Button* focused(Engine& e);
    [[nodiscard]] bool visible() const { return visible_; }

    /// The top open panel (drawn last), or null.
    [[nodiscard]] static Panel* topPanel(Engine& e);

private:
    Weak<Component> focus_;
    bool visible_ = false;
};

}  // namespace puka
