// The floor: what a window costs at all on this machine. A bare SDL program with the software
// renderer that, 60 times a second, clears, copies one full-screen 1280x720 picture and
// presents. The bench runs it beside the game and reports the game's windowed frame and CPU as
// ratios to it. Usage: puka_floor [--frames N] (default 1200); prints the --stats figures.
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
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::strtol(argv[++i], nullptr, 10);
    // The same choice the game makes on a machine without a GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "puka_floor: " << SDL_GetError() << "\n";
        return 1;
    }
    constexpr int kW = 1280, kH = 720;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::cerr << "puka_floor: " << SDL_GetError() << "\n";
        return 1;
    }
    // A picture with something in every pixel, in the window's own format (as the game keeps them).
    Uint32 format = SDL_GetWindowPixelFormat(window);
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
        SDL_RenderPresent(renderer);
        stats.frame(1, std::chrono::duration<double>(Clock::now() - t0).count(), true);
        stats.pictureShown();
        pacer.wait();
    }
    stats.print(std::cout);
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
