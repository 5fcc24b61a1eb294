// The plain types the drawing backend takes, apart from the backend itself: the widgets keep
// them as fields, and need nothing else of the renderer.
#pragma once
#include "engine/Math.h"

namespace puka {

enum class FillMethod { Horizontal, Vertical, Radial };
enum class TextAlign { Left, Center, Right };

struct TextStyle {
    int size = 28;  // pixels
    Color color{255, 255, 255, 255};
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool wrap = true;
};

}  // namespace puka
