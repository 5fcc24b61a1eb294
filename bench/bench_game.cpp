// Game frames on the shipped scenes: the menu's per-frame refresh with every panel present,
// and a run frame, both without rendering.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/Panel.h"

namespace puka {
namespace {

void showEverything(Engine& e) {
    for (auto* p : e.findObjectsOfType<Panel>()) p->show();
}

void BM_MenuFrame(benchmark::State& state) {
    EngineConfig c;
    c.assetsDir = PUKA_BENCH_ASSETS;
    Engine e(c);
    (void)e.settings().load(c.assetsDir + "/settings.json");
    (void)e.localization().setLanguage("en");
    if (auto s = e.loadSceneNow("Menu"); !s) {
        state.SkipWithError(s.error().c_str());
        return;
    }
    for (int i = 0; i < 120; ++i) e.frame(1.0f / 60);
    showEverything(e);
    for (int i = 0; i < 30; ++i) e.frame(1.0f / 60);
    for (auto _ : state) e.frame(1.0f / 60);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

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
