// Game frames on the shipped scenes: the menu's per-frame refresh with every panel present
// (without a renderer, and drawn to a 1280x720 software surface), and a run frame without rendering.
#include <benchmark/benchmark.h>

#include <memory>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/Engine.h"
#include "engine/Panel.h"
#include "platform/SdlRenderer.h"

namespace puka {
namespace {

void showEverything(Engine& e) {
    for (auto* p : e.findObjectsOfType<Panel>()) p->show();
}

/// The menu settled with every panel shown; draws through `renderer` when given.
bool openMenu(benchmark::State& state, Engine& e, RenderBackend* renderer) {
    (void)e.settings().load(e.assetsDir() + "/settings.json");
    (void)e.localization().setLanguage("en");
    e.setRenderer(renderer);
    e.renderEveryFrame = renderer != nullptr;
    if (auto s = e.loadSceneNow("Menu"); !s) {
        state.SkipWithError(s.error().c_str());
        return false;
    }
    for (int i = 0; i < 120; ++i) e.frame(1.0f / 60);
    showEverything(e);
    for (int i = 0; i < 30; ++i) e.frame(1.0f / 60);
    return true;
}

void BM_MenuFrame(benchmark::State& state) {
    EngineConfig c;
    c.assetsDir = PUKA_BENCH_ASSETS;
    Engine e(c);
    if (!openMenu(state, e, nullptr)) return;
    for (auto _ : state) e.frame(1.0f / 60);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

/// The same frame drawn as a window would draw it: an unchanged picture is not redrawn, but the
/// draw list is still built and compared, and texts come from the cache.
void BM_MenuFrameDrawn(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        state.SkipWithError("no software renderer");
        return;
    }
    TTF_Init();
    {
        auto renderer = std::make_unique<SdlRenderer>(sdl, PUKA_BENCH_ASSETS);
        EngineConfig c;
        c.assetsDir = PUKA_BENCH_ASSETS;
        Engine e(c);
        if (openMenu(state, e, renderer.get())) {
            long skippedBefore = renderer->skippedFrames();
            for (auto _ : state) e.frame(1.0f / 60);
            long redrawn = static_cast<long>(state.iterations()) - (renderer->skippedFrames() - skippedBefore);
            state.counters["redrawn"] = benchmark::Counter(static_cast<double>(redrawn), benchmark::Counter::kAvgIterations);
        }
        e.setRenderer(nullptr);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_MenuFrameDrawn)->Unit(benchmark::kMicrosecond);

void BM_GameplayFrame(benchmark::State& state) {
    EngineConfig c;
    c.assetsDir = PUKA_BENCH_ASSETS;
    Engine e(c);
    (void)e.settings().load(c.assetsDir + "/settings.json");
    (void)e.localization().setLanguage("en");
    if (auto s = e.loadSceneNow("Gameplay"); !s) {
        state.SkipWithError(s.error().c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) e.frame(1.0f / 60);
    for (auto _ : state) e.frame(1.0f / 60);
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace puka

BENCHMARK_MAIN();
