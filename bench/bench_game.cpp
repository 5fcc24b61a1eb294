// Game frames on the shipped scenes: the menu's per-frame refresh with every panel present
// (without a renderer, and drawn to a 1280x720 software surface), and a moving run frame without
// rendering.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <optional>

#include <SDL.h>
#include <SDL_ttf.h>

#include "app/Autoplay.h"
#include "app/Run.h"
#include "engine/Engine.h"
#include "engine/Panel.h"
#include "platform/SdlRenderer.h"
#include "profile/Profile.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"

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

/// The same frame drawn as a window would draw it: an unchanged picture is not redrawn and a
/// changed one only where it changed, but the draw list is still built and compared, and texts
/// come from the cache. `redrawn` is the share of frames drawn at all, `parts` of those in parts.
void BM_MenuFrameDrawn(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        state.SkipWithError("no software renderer");
        return;
    }
    TTF_Init();
    {
        auto renderer = std::make_unique<SdlRenderer>(sdl, PUKA_BENCH_ASSETS, surface);
        EngineConfig c;
        c.assetsDir = PUKA_BENCH_ASSETS;
        Engine e(c);
        if (openMenu(state, e, renderer.get())) {
            long skippedBefore = renderer->skippedFrames(), partsBefore = renderer->partialFrames();
            for (auto _ : state) e.frame(1.0f / 60);
            long redrawn = static_cast<long>(state.iterations()) - (renderer->skippedFrames() - skippedBefore);
            state.counters["redrawn"] = benchmark::Counter(static_cast<double>(redrawn), benchmark::Counter::kAvgIterations);
            state.counters["parts"] = static_cast<double>(renderer->partialFrames() - partsBefore) / std::max(1L, redrawn);
        }
        e.setRenderer(nullptr);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_MenuFrameDrawn)->Unit(benchmark::kMicrosecond);

/// A moving run, as the player sees it: the tutorial done, hearts to spare, the start button
/// pressed by the pilot, which also jumps (its decisions are not timed). A run that ends anyway
/// starts again outside the timing: a finished run (game over panel up, cat still) costs far less
/// than one in motion and would flatter the figure.
void BM_GameplayFrame(benchmark::State& state) {
    EngineConfig c;
    c.assetsDir = PUKA_BENCH_ASSETS;
    Engine e(c);
    (void)e.settings().load(c.assetsDir + "/settings.json");
    (void)e.localization().setLanguage("en");
    Autoplay pilot(true);
    auto startRun = [&]() -> bool {
        e.prefs().setInt("Mtutorial", 1);
        Profile::load(e.prefs());
        Profile::heart = Profile::energy = 1000;
        if (auto s = e.loadSceneNow("Gameplay"); !s) {
            state.SkipWithError(s.error().c_str());
            return false;
        }
        for (int i = 0; i < 600 && !runMoving(e); ++i) e.frame(1.0f / 60, pilot.decide(e));
        if (!runMoving(e)) state.SkipWithError("the run did not start");
        return runMoving(e);
    };
    if (!startRun()) return;
    long frames = 0, restarts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        InputFrame in = pilot.decide(e);
        if (++frames % 600 == 0 && !runMoving(e)) {
            ++restarts;
            if (!startRun()) break;
        }
        state.ResumeTiming();
        e.frame(1.0f / 60, in);
    }
    state.counters["restarts"] = static_cast<double>(restarts);
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

/// A seek on the replay viewer's timeline in a ten-minute run, from its end back to nine tenths
/// of it, after one showing to the end: it goes from the latest moment kept before it (a state
/// snapshot taken while playing) and plays on from there, every frame checked and none drawn.
void BM_ReplaySeekTenMinutes(benchmark::State& state) {
    constexpr int kTenMinutes = 60 * 60 * 10;
    EngineConfig c;
    c.assetsDir = PUKA_BENCH_ASSETS;
    Engine e(c);
    (void)e.settings().load(c.assetsDir + "/settings.json");
    (void)e.localization().setLanguage("en");
    e.prefs().setInt("Mtutorial", 1);
    Profile::load(e.prefs());
    Profile::heart = Profile::energy = 100000;  // the run outlasts the ten minutes
    std::optional<Recording> rec;
    ReplayRecorder recorder([&rec](Recording&& r) { rec = std::move(r); });
    e.addObserver(&recorder);
    Autoplay pilot(false);
    if (auto s = e.loadSceneNow("Gameplay"); !s) return state.SkipWithError(s.error().c_str());
    for (int i = 0; i < 600 && !runMoving(e); ++i) e.frame(1.0f / 60, pilot.decide(e));
    for (int i = 0; i < kTenMinutes && !rec; ++i) e.frame(1.0f / 60, pilot.decide(e));
    recorder.finish();
    e.removeObserver(&recorder);
    if (!rec || rec->outcome.time < 590) return state.SkipWithError("no ten-minute run was recorded");
    ReplayPlayer player;
    // What the first showing keeps on the heap: its moments and the objects they hold.
    const std::size_t heapBefore = mallinfo2().uordblks;
    if (auto s = player.start(e, *rec, "bench", false); !s) return state.SkipWithError(s.error().c_str());
    const std::uint32_t end = rec->frames, target = rec->frames / 10 * 9;
    player.seekTo(e, end);
    const double heapMb = (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore)) / (1 << 20);
    std::uint32_t widest = 0, last = 0;
    for (std::uint32_t f : player.momentFrames()) widest = std::max(widest, f - last), last = f;
    for (auto _ : state) {
        state.PauseTiming();
        player.seekTo(e, end);
        state.ResumeTiming();
        player.seekTo(e, target);
    }
    state.counters["frames"] = static_cast<double>(end);
    state.counters["matched_so_far"] = player.divergence().empty() ? 1 : 0;
    state.counters["moments"] = static_cast<double>(player.momentFrames().size());
    state.counters["moment_mb"] = static_cast<double>(player.momentBytes()) / (1 << 20);
    state.counters["heap_mb"] = heapMb;
    state.counters["widest_gap_s"] = widest / 60.0;
    state.counters["from_moments"] = static_cast<double>(player.seeksFromMoments());
    player.stop(e);
}
BENCHMARK(BM_ReplaySeekTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace puka

BENCHMARK_MAIN();
