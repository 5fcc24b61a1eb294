// The floor: what a window costs at all on this machine. A bare SDL program with the software
// renderer that, 60 times a second, clears, copies one full-screen 1280x720 picture and
// presents. The bench runs it beside the game and reports the game's windowed frame and CPU as
// ratios to it. With --headless it draws the same frames into an off-screen 1280x720 surface,
// as fast as it can and without presenting, the floor of the game's off-screen rendered frame.
// Usage: puka_floor [--headless] [--frames N] (default 1200); prints the --stats figures.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include <SDL.h>

#include "app/FramePacer.h"
#include "app/Stats.h"

int main(int argc, char** argv) {
    using namespace puka;
    using Clock = std::chrono::steady_clock;
    Stats stats;
    long frames = 1200;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
    }
    // The same choice the game makes on a machine without a GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(headless ? 0 : SDL_INIT_VIDEO) != 0) {
        std::cerr << "puka_floor: " << SDL_GetError() << "\n";
        return 1;
    }
    constexpr int kW = 1280, kH = 720;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // headless: what is drawn into, in the game's off-screen format
    SDL_Renderer* renderer = nullptr;
    if (headless) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    } else {
        window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    }
    if (!renderer) {
        std::cerr << "puka_floor: " << SDL_GetError() << "\n";
        return 1;
    }
    // A picture with something in every pixel, in the window's own format (as the game keeps them).
    Uint32 format = headless ? static_cast<Uint32>(SDL_PIXELFORMAT_RGB888) : SDL_GetWindowPixelFormat(window);
    SDL_Texture* picture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, kW, kH);
    SDL_PixelFormat* pf = SDL_AllocFormat(format);
    std::vector<Uint32> pixels(static_cast<std::size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            pixels[static_cast<std::size_t>(y) * kW + x] =
                SDL_MapRGB(pf, static_cast<Uint8>(x * 255 / kW), static_cast<Uint8>(y * 255 / kH), 160);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), kW * 4);
    SDL_FreeFormat(pf);
    FramePacer pacer(60);
    for (long f = 0; f < frames; ++f) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) f = frames;
        auto t0 = Clock::now();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        if (headless) SDL_RenderFlush(renderer);
        else SDL_RenderPresent(renderer);
        stats.frame(1, std::chrono::duration<double>(Clock::now() - t0).count(), true);
        stats.pictureShown();
        if (!headless) pacer.wait();
    }
    stats.print(std::cout);
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    SDL_Quit();
    return 0;
}
