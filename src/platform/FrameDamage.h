// What changed between two frames of draw lists, as a few rectangles of the screen: a frame
// that differs from the one on screen in a drifting cloud and a blinking cat is drawn again
// only inside their old and new places, not over the whole screen.
#pragma once
#include <vector>

namespace puka {

struct DamageRect {
    int x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] bool empty() const { return w <= 0 || h <= 0; }
    [[nodiscard]] long area() const { return empty() ? 0 : static_cast<long>(w) * h; }
    [[nodiscard]] bool meets(const DamageRect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

class FrameDamage {
public:
    /// Rectangles are clipped to a `width` x `height` screen.
    FrameDamage(int width, int height) : width_(width), height_(height) {}
    /// Marks what `r` covers (grown by a pixel's rounding on each side) as changed.
    void add(DamageRect r);
    /// The changed parts, merged where drawing them apart would cost more than together; empty
    /// when nothing changed. `worthIt` is false when they cover so much of the screen that
    /// drawing it all is as cheap.
    [[nodiscard]] std::vector<DamageRect> parts(bool& worthIt) const;

private:
    int width_, height_;
    std::vector<DamageRect> rects_;
};

}  // namespace puka
