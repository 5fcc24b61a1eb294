/*
 * Measures text by way of the game's own SdlRenderer, drawing into a 1280 by 720 surface in
 * memory, so no window is needed. extent() passes on the size the renderer computes, while drawn()
 * renders a frame and scans the surface for lit pixels. Both share one renderer, and drawn()
 * overwrites the frame left by the call before.
 */
#pragma once
// An off-screen software renderer, used only to measure texts as the game draws them.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/SdlRenderer.h"

namespace puka::test {

class TextMeter {
public:
    TextMeter() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<SdlRenderer>(sdl_, PUKA_TEST_ASSETS, surface_);
    }
    ~TextMeter() {
        // The renderer was built on sdl_ and surface_, so it goes first; left to the member's own
        // destruction it would outlive both.
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    TextMeter(const TextMeter&) = delete;
    TextMeter& operator=(const TextMeter&) = delete;
    Rect extent(const std::string& text, const TextStyle& style, const Rect& box) {
        return renderer_->textExtent(text, style, box);
    }
    /// Draws the text alone on a black frame and returns the box of the pixels it lit.
    Rect drawn(const std::string& text, const TextStyle& style, const Rect& box) {
        renderer_->invalidate();
        renderer_->begin({0, 0, 0, 255});
        renderer_->drawText(text, style, box);
        renderer_->present();
        int left = surface_->w, right = -1, top = surface_->h, bottom = -1;
        for (int y = 0; y < surface_->h; ++y) {
            // The pitch counts bytes, so the row offset is added before the cast to 32-bit pixels.
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
            // The mask ignores the unused top byte of RGB888, which carries no colour.
            for (int x = 0; x < surface_->w; ++x)
                if ((row[x] & 0xffffffu) != 0) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        }
        if (right < 0) return {box.x, box.y, 0, 0};
        // Both edges are inclusive: columns 10 to 14 give a width of 5.
        return {float(left), float(top), float(right - left + 1), float(bottom - top + 1)};
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace puka::test
