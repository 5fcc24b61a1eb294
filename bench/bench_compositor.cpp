// The software path's three pixel operations, SDL's software renderer beside pixman, on the
// same 1280x720 XRGB frame: blending a picture, copying an opaque span, filling a translucent
// rectangle. Each pair runs in the same program, so the machine's load weighs on both alike;
// tools/bench.sh prints their ratios.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kW = 1280, kH = 720;  // the frame
constexpr int kPicW = 1024, kPicH = 256;  // a picture with soft edges everywhere (the worst case)

/// Straight (not premultiplied) alpha: a gradient with clear and opaque stretches and
/// everything between, as the trees' crowns and the hills' skyline have.
std::uint8_t alphaAt(int x, int y) {
    int v = (x * 7 + y * 3) % 384;
    return static_cast<std::uint8_t>(v < 64 ? 0 : v > 319 ? 255 : (v - 64));
}

struct Frame {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, static_cast<std::uint32_t*>(screen->pixels),
                                                      screen->pitch);
    Frame() { SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 90, 140, 200)); }
    ~Frame() {
        pixman_image_unref(target);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(screen);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
};

/// A picture in an SDL pixel format, straight alpha; `opaque` makes every pixel opaque.
SDL_Surface* picture(Uint32 format, bool opaque) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPicW, kPicH, 32, format);
    for (int y = 0; y < kPicH; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kPicW; ++x)
            row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x), static_cast<Uint8>(y), 120, opaque ? 255 : alphaAt(x, y));
    }
    return s;
}

/// The same picture premultiplied, as pixman takes it.
std::vector<std::uint32_t> premultiplied(bool opaque) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(kPicW) * kPicH);
    for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x) {
            std::uint32_t a = opaque ? 255 : alphaAt(x, y);
            auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            px[static_cast<std::size_t>(y) * kPicW + x] = a << 24 | pm(x & 0xff) << 16 | pm(y & 0xff) << 8 | pm(120);
        }
    return px;
}

void sdlCopy(benchmark::State& state, Uint32 format, bool opaque, SDL_BlendMode mode) {
    Frame f;
    SDL_Surface* s = picture(format, opaque);
    SDL_Texture* t = SDL_CreateTextureFromSurface(f.renderer, s);
    SDL_SetTextureBlendMode(t, mode);
    SDL_Rect dst{100, 200, kPicW, kPicH};
    for (auto _ : state) {
        SDL_RenderCopy(f.renderer, t, nullptr, &dst);
        SDL_RenderFlush(f.renderer);
    }
    state.SetItemsProcessed(state.iterations() * kPicW * kPicH);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(s);
}

void pixmanCopy(benchmark::State& state, bool opaque, pixman_op_t op) {
    Frame f;
    std::vector<std::uint32_t> px = premultiplied(opaque);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPicW, kPicH, px.data(), kPicW * 4);
    for (auto _ : state) pixman_image_composite32(op, src, nullptr, f.target, 0, 0, 0, 0, 100, 200, kPicW, kPicH);
    state.SetItemsProcessed(state.iterations() * kPicW * kPicH);
    pixman_image_unref(src);
}

// Blending a picture with soft edges.
void BM_BlendSdlAbgr(benchmark::State& s) { sdlCopy(s, SDL_PIXELFORMAT_ABGR8888, false, SDL_BLENDMODE_BLEND); }
void BM_BlendSdlArgb(benchmark::State& s) { sdlCopy(s, SDL_PIXELFORMAT_ARGB8888, false, SDL_BLENDMODE_BLEND); }
void BM_BlendPixman(benchmark::State& s) { pixmanCopy(s, false, PIXMAN_OP_OVER); }
// Copying an opaque span.
void BM_CopySdlAbgr(benchmark::State& s) { sdlCopy(s, SDL_PIXELFORMAT_ABGR8888, true, SDL_BLENDMODE_NONE); }
void BM_CopySdlArgb(benchmark::State& s) { sdlCopy(s, SDL_PIXELFORMAT_ARGB8888, true, SDL_BLENDMODE_NONE); }
void BM_CopySdlRgb(benchmark::State& s) { sdlCopy(s, SDL_PIXELFORMAT_RGB888, true, SDL_BLENDMODE_NONE); }
void BM_CopyPixman(benchmark::State& s) { pixmanCopy(s, true, PIXMAN_OP_SRC); }

// Filling the screen with a translucent colour (a dimmed screen behind a panel).
void BM_FillSdl(benchmark::State& state) {
    Frame f;
    SDL_SetRenderDrawBlendMode(f.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(f.renderer, 20, 16, 40, 140);
    for (auto _ : state) {
        SDL_RenderFillRect(f.renderer, nullptr);
        SDL_RenderFlush(f.renderer);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
// The game's way before: an alpha-less strip faded by its alpha (SDL's whole-surface blend).
void BM_FillSdlStrip(benchmark::State& state) {
    Frame f;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, 72, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 20, 16, 40));
    SDL_Texture* t = SDL_CreateTextureFromSurface(f.renderer, s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t, 140);
    for (auto _ : state) {
        for (int y = 0; y < kH; y += 72) {
            SDL_Rect d{0, y, kW, 72};
            SDL_RenderCopy(f.renderer, t, nullptr, &d);
        }
        SDL_RenderFlush(f.renderer);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(s);
}
void BM_FillPixman(benchmark::State& state) {
    Frame f;
    pixman_color_t c{static_cast<std::uint16_t>(20 * 140 / 255 * 257), static_cast<std::uint16_t>(16 * 140 / 255 * 257),
                     static_cast<std::uint16_t>(40 * 140 / 255 * 257), 140 * 257};
    pixman_image_t* solid = pixman_image_create_solid_fill(&c);
    for (auto _ : state) pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, f.target, 0, 0, 0, 0, 0, 0, kW, kH);
    state.SetItemsProcessed(state.iterations() * kW * kH);
    pixman_image_unref(solid);
}

}  // namespace

// Interleaved: each operation's contenders follow one another.
BENCHMARK(BM_BlendSdlAbgr)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlendSdlArgb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlendPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopySdlAbgr)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopySdlArgb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopySdlRgb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillSdl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillSdlStrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillPixman)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    SDL_Init(0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
