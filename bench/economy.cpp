// Coin income per hit during a fight, and the per-frame work of the game-flow managers,
// with proof that neither touches the heap once warm.
#include "app/GameContext.h"
#include "app/scene/BuildGameFlow.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "foundation/GameChannels.h"
#include "game/EconomyManager.h"
#include "game/save/GameData.h"
#include "support/AllocationCounter.h"
#include "support/Check.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// The coin counter and a few buy buttons.
struct Listener {
    double last = 0;
    long updates = 0;
    void OnCoin(double v) { benchmark::DoNotOptimize(last = v); }
    void OnForce() { benchmark::DoNotOptimize(++updates); }
};

// The flow managers in a throw-away data directory.
class FlowScene {
public:
    FlowScene()
        : m_dir(std::filesystem::temp_directory_path() / ("slotfront-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_dir);
        engine::Paths::SetPersistentDataPath(m_dir);
        scene = std::make_unique<engine::Scene>();
        scene->MakeCurrent();
        GameContext ctx;
        ctx.scene = scene.get();
        ctx.channels = &channels;
        BuildGameFlow(ctx);
        for (Listener& l : listeners) {
            channels.OnCoinChangeChannel.Subscribe(&l, &Listener::OnCoin);
            channels.ForceUIUpdateChannel.Subscribe(&l, &Listener::OnForce);
        }
        scene->Frame(1.f / 30.f);
        economy = EconomyManager::Instance();
    }
    ~FlowScene() {
        scene.reset();
        std::filesystem::remove_all(m_dir);
    }

    GameChannels channels;
    Listener listeners[4];
    std::unique_ptr<engine::Scene> scene;
    EconomyManager* economy = nullptr;

private:
    std::filesystem::path m_dir;
};

template <class Step> void MeasureWarm(benchmark::State& state, const char* what, Step&& step) {
    for (int i = 0; i < 100; ++i)
        step(); // warm
    const long before = bench::Allocations();
    for (auto _ : state)
        step();
    const long allocations = bench::Allocations() - before;
    state.counters[what] = double(allocations) / double(state.iterations());
    if (allocations != 0)
        bench::Fail(state, "allocated on the heap");
}

// What the enemy base does for every hit on one of its units.
void BM_DamageIncomePerHit(benchmark::State& state) {
    FlowScene flow;
    int damage = 1;
    MeasureWarm(state, "allocs_per_hit", [&] {
        flow.economy->AddCoin(flow.economy->CalcDamage(damage));
        damage = damage % 250 + 1;
    });
    benchmark::DoNotOptimize(Velmo::Data::GameData::current->coin);
}
BENCHMARK(BM_DamageIncomePerHit);

// A frame of a scene holding only the flow managers (the developer key poll included).
void BM_FlowManagersFrame(benchmark::State& state) {
    FlowScene flow;
    MeasureWarm(state, "allocs_per_frame", [&] { flow.scene->Frame(1.f / 30.f); });
}
BENCHMARK(BM_FlowManagersFrame);

} // namespace

SLOTFRONT_BENCHMARK_MAIN()
