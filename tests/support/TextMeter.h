#pragma once
// An off-screen software renderer, used only to measure texts as the game draws them.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/SdlRenderer.h"

namespace puka::test {

class TextMeter {
public:
    TextMeter() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<SdlRenderer>(sdl_, PUKA_TEST_ASSETS);
    }
    ~TextMeter() {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    TextMeter(const TextMeter&) = delete;
    TextMeter& operator=(const TextMeter&) = delete;
    Rect extent(const std::string& text, const TextStyle& style, const Rect& box) {
        return renderer_->textExtent(text, style, box);
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace puka::test
