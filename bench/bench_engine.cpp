// Engine costs: the frame loop of a busy scene, a frame that commits 60 preference sets to
// the real SQLite store, and loading a scene of 300 objects.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/Sprites.h"
#include "platform/SqlitePrefBackend.h"

namespace puka {
namespace {

/// A behaviour with a little per-frame work, like a pickup or an obstacle.
class Spinner final : public Behaviour {
public:
    // Added to the rotation in proportion to deltaTime: a step of 1/60 turns the object by 90/60 =
    // 1.5.
    float speed = 90;
    void update() override { gameObject().transform.localRotation += speed * engine().time().deltaTime; }
};
PUKA_REGISTER(Spinner) { t.field("speed", &Spinner::speed); }

// The type names here must match registered ones; Spinner is registered above so that a scene can
// name it.
nlohmann::json sceneOf(int objects, bool physics) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < objects; ++i) {
        nlohmann::json comps = nlohmann::json::array({{{"type", "Spinner"}}, {{"type", "SpriteRenderer"}, {"sprite", "coin"}}});
        if (physics) comps.push_back({{"type", "BoxCollider2D"}, {"isTrigger", true}});
        // Lays the objects out in rows of 40: i = 85 gives position (5, 2).
        list.push_back({{"name", "O" + std::to_string(i)}, {"position", {i % 40, i / 40}}, {"components", comps}});
    }
    return {{"objects", list}};
}

void BM_FrameLoop500(benchmark::State& state) {
    Engine e;
    (void)e.loadSceneJson(sceneOf(500, true), "Bench");
    for (auto _ : state) e.frame(1.0f / 60.0f);
    // One item is one frame, so the items-per-second figure reads as frames per second, not
    // objects.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameLoop500)->Unit(benchmark::kMicrosecond);

/// A profile store of its own in a temporary folder, removed when the benchmark ends; none
/// (and the benchmark skipped) when it cannot be opened.
struct BenchStore {
    BenchStore(benchmark::State& state, const std::string& name)
        : dir(std::filesystem::temp_directory_path() / (name + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir);
        std::vector<std::string> notices;
        auto backend = openProfileStore(dir, log, notices);
        if (backend) store.emplace(std::move(*backend));
        else state.SkipWithError(backend.error().c_str());
    }
    ~BenchStore() { std::filesystem::remove_all(dir); }
    std::string dir;
    Log log;
    std::optional<PrefStore> store;
};

void BM_Commit60Sets(benchmark::State& state) {
    BenchStore bench(state, "puka-bench-");
    if (!bench.store) return;
    PrefStore& store = *bench.store;
    int v = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) store.setInt("key" + std::to_string(i), ++v);
        if (!store.commit()) state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_Commit60Sets)->Unit(benchmark::kMicrosecond);

/// A player's action as the shop stores it (a balance, the price's balance, a quest counter),
/// committed as any frame (arg 0) or synced as an action's commit is (arg 1): the cost of done
/// meaning durable, side by side in one run.
void BM_ActionCommit(benchmark::State& state) {
    BenchStore bench(state, "puka-bench-action-");
    if (!bench.store) return;
    PrefStore& store = *bench.store;
    int v = 0;
    for (auto _ : state) {
        store.setInt("Mcoin", ++v);
        store.setInt("Mdiamond", v);
        store.setInt("cekquest2", v);
        if (state.range(0)) store.markDurable();
        if (!store.commit()) state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_ActionCommit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SceneLoad300(benchmark::State& state) {
    Engine e;
    // Built once outside the loop, so the timing leaves out making the JSON. The engine is reused
    // too: later passes load into one that has already loaded this scene.
    auto scene = sceneOf(300, true);
    for (auto _ : state) {
        (void)e.loadSceneJson(scene, "Bench");
        benchmark::DoNotOptimize(e.liveObjectCount());
    }
}
BENCHMARK(BM_SceneLoad300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace puka

BENCHMARK_MAIN();
