#pragma once
// A screenshot the game wrote, read back for checks of what a player sees: the colour of a
// pixel, and where in an area the pixels of a given kind begin and end. Header-only: only the
// test programs that link the platform layer (and with it SDL_image) include it.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <functional>
#include <string>

namespace puka::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

/// Whole pixels [x, x + w) by [y, y + h).
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};

class Screenshot {
public:
    explicit Screenshot(const std::string& png) {
        if (SDL_Surface* loaded = IMG_Load(png.c_str())) {
            rgb_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Screenshot() { SDL_FreeSurface(rgb_); }
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    [[nodiscard]] bool ok() const { return rgb_ != nullptr; }
    [[nodiscard]] Rgb at(int x, int y) const {
        Uint32 p = static_cast<const Uint32*>(rgb_->pixels)[y * (rgb_->pitch / 4) + x];
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
    }
    /// The smallest area holding every pixel of `area` that `is` picks; w == 0 when none does.
    [[nodiscard]] Area bounds(const Area& area, const std::function<bool(Rgb)>& is) const {
        int left = area.x + area.w, right = area.x - 1, top = area.y + area.h, bottom = area.y - 1;
        for (int y = std::max(0, area.y); y < std::min(rgb_->h, area.y + area.h); ++y)
            for (int x = std::max(0, area.x); x < std::min(rgb_->w, area.x + area.w); ++x)
                if (is(at(x, y))) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (right < left) return {area.x, area.y, 0, 0};
        return {left, top, right - left + 1, bottom - top + 1};
    }

private:
    SDL_Surface* rgb_ = nullptr;
};

/// Dark ink, as the panels' texts are drawn on their cream ground.
inline bool darkInk(Rgb c) { return c.r + c.g + c.b < 300; }

}  // namespace puka::test
