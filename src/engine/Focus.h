// Keyboard and gamepad navigation of the UI: one focused button at a time, shown by a ring.
// Arrows or the D-pad move the focus to the nearest reachable button that way (one in the same
// row or column first), Enter or A presses it through the normal click path, Esc or B closes
// the top panel. A panel that opens takes the focus to its primary action (marked on the button
// in the scene); one that closes gives it back to the button that opened it.
#pragma once
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace puka {

class Engine;
class Button;
class Panel;

enum class NavMove { Up, Down, Left, Right };

class FocusNavigator {
public:
    /// Moves the focus (the first move only shows the ring, on the first focus).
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
    /// closed or another opened on top) hands the focus to the first focus.
    [[nodiscard]] Button* focused(Engine& e);
    /// Where the focus goes first: the top panel's primary action (`Button::primary`), else its
    /// first button in reading order that does not close it; the same on the scene itself when
    /// no open panel has a reachable button.
    [[nodiscard]] static Button* firstFocus(Engine& e);
    /// A button took a click (pointer, key or script): it opens whatever panel opens now.
    void clicked(Engine& e, Button* b);
    /// A panel was shown or hidden (its own hooks call these).
    void panelOpened(Engine& e, Panel& p);
    void panelClosed(Panel& p);
    [[nodiscard]] bool visible() const { return visible_; }
    /// Esc / B closes the top panel; a scene file turns it off with "backClosesPanels": false
    /// when its own code handles Esc (the run pauses). Back on at every scene change.
    bool backClosesPanels = true;

    /// The top open panel (drawn last), or null.
    [[nodiscard]] static Panel* topPanel(Engine& e);

private:
    struct Opened {
        Weak<Component> panel, opener;
    };
    Weak<Component> focus_;
    bool visible_ = false;
    Weak<Component> clicked_;  // the button clicked in frame `clickedFrame_`
    std::uint64_t clickedFrame_ = 0;
    std::vector<Opened> opened_;  // each open panel with the button that opened it
};

}  // namespace puka
