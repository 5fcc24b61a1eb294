// One frame's input, as the platform layer (or a script, or a replay) hands it to the engine.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace puka {

/// What the player did during one frame, gathered by the platform layer (or a script).
struct InputFrame {
    bool jumpKey = false;    // Space, or a gamepad's A button
    bool pauseKey = false;   // Esc, or a gamepad's start button
    bool confirmKey = false; // Enter
    int slotKey = 0;         // the slot the bindings file gives a key that went down (1 for its first), 0 for none
    std::vector<Vec2> taps{};  // completed clicks/touches, logical screen pixels
    float wheel = 0;         // scroll wheel, notches (positive = up)
    std::string typed{};     // text typed this frame
    bool backspace = false;
    /// Keys and gamepad buttons that went down this frame, by name ("Space", "Escape", "Up",
    /// "Return", "P", "pad:a", "pad:dpup"): the bindings turn them into jump, pause and slots,
    /// and the focus navigator into moves, presses and back.
    std::vector<std::string> keys{};
    std::optional<Vec2> pointer{};  // the mouse over the window, logical screen pixels
    bool pointerHeld = false;     // the left mouse button is down
};

}  // namespace puka
