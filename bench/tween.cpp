// Tween manager tick cost and the allocations of starting tweens, sequences and pooled
// objects once everything is warm. Allocations are counted by replacing the global
// operator new for this program.
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"
#include "engine/tween/TweenManager.h"
#include "support/AllocationCounter.h"
#include "support/Check.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace engine;
using namespace engine::tween;

constexpr float kFrame = 1.f / 30.f;

// 1000 endless tweens of the kinds the game runs: fades, moves, scales with an update hook.
void BM_TickThousandTweens(benchmark::State& state) {
    TweenManager m(1000, 10);
    std::vector<float> alphas(400, 0.f);
    std::vector<Vec3> positions(400, Vec3(0.f));
    std::vector<Vec3> scales(200, Vec3(1.f));
    int updates = 0;
    for (float& a : alphas)
        m.To(&a, 1.f, 0.5f).SetLoops(kInfiniteLoops, LoopType::Yoyo);
    for (Vec3& p : positions)
        m.To(&p, Vec3(1.f, 2.f, 3.f), 1.5f).SetLoops(kInfiniteLoops);
    for (Vec3& s : scales)
        m.To(&s, Vec3(2.5f), 0.3f).SetLoops(kInfiniteLoops, LoopType::Yoyo).OnUpdate([&updates] {
            ++updates;
        });
    m.Update(kFrame, kFrame);
    const long long before = bench::Allocations();
    for (auto _ : state) {
        m.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(alphas.data());
    }
    const long long allocations = bench::Allocations() - before; // before the counters map allocates
    state.counters["tweens"] = double(m.playingCount());
    state.counters["allocs_per_tick"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_TickThousandTweens);

// A frame's worth of starts (with delay, loops and callbacks) played to the end, repeatedly.
void BM_TweenStartWarm(benchmark::State& state) {
    constexpr int kBatch = 50;
    TweenManager m;
    std::vector<float> values(kBatch, 0.f);
    int completes = 0;
    auto batch = [&] {
        for (int i = 0; i < kBatch; ++i)
            m.To(&values[size_t(i)], 1.f, 0.2f)
                .SetDelay(0.1f)
                .SetLoops(2, LoopType::Yoyo)
                .OnUpdate([&values, i] { benchmark::DoNotOptimize(values[size_t(i)]); })
                .OnComplete([&completes] { ++completes; });
        m.Update(1.f / 3.f, 1.f / 3.f);
        m.Update(1.f / 3.f, 1.f / 3.f);
    };
    batch(); // warm
    const long long before = bench::Allocations();
    for (auto _ : state)
        batch();
    state.counters["allocs_per_start"] =
        benchmark::Counter(double(bench::Allocations() - before) / double(state.iterations() * kBatch));
}
BENCHMARK(BM_TweenStartWarm);

// The finger drag's shape: delayed punch, punch, move with an update hook, delayed jump back.
void BM_SequenceStartWarm(benchmark::State& state) {
    TweenManager m;
    Vec3 ring{0.f}, finger{1.f}, holder{0.f};
    float line = 0.f;
    auto build = [&] {
        Sequence s = m.CreateSequence();
        s.Append(m.Punch(&ring, Vec3(2.5f), 0.5f, 0, 0.f).SetDelay(0.5f))
            .Append(m.Punch(&finger, Vec3(-0.1f, -0.1f, 0.f), 0.5f, 0, 0.f))
            .Append(m.To(&holder, Vec3(200.f, 0.f, 0.f), 1.f).OnUpdate([&] { line = holder.x * 20.f; }))
            .Append(m.To(&holder, Vec3(0.f), 0.f).SetDelay(1.f))
            .AppendCallback([&line] { benchmark::DoNotOptimize(line); });
        for (int i = 0; i < 4; ++i)
            m.Update(1.f, 1.f);
    };
    build();
    const long long before = bench::Allocations();
    for (auto _ : state)
        build();
    state.counters["allocs_per_sequence"] =
        benchmark::Counter(double(bench::Allocations() - before) / double(state.iterations()));
}
BENCHMARK(BM_SequenceStartWarm);

class Shot : public Component, public IPoolable {
public:
    int spawns = 0;
    void OnSpawn() override { ++spawns; }
};

// Spawn and despawn of a warm prefab: one object, or an object with a child.
void BM_PoolSpawnDespawnWarm(benchmark::State& state) {
    const bool withChild = state.range(0) != 0;
    Scene scene;
    ObjectPool& pool = scene.AddSubsystem<ObjectPool>(scene);
    const Prefab prefab{"shot", [withChild](Scene& s) -> GameObject& {
                            GameObject& o = s.CreateObject("shot");
                            o.AddComponent<Shot>();
                            if (withChild)
                                s.CreateObject("trail", &o.transform());
                            return o;
                        }};
    // A frame's worth of shots in and out; the frame itself (untimed) tidies the scene's lists.
    constexpr int kBatch = 8;
    GameObject* taken[kBatch] = {};
    pool.WarmUp(prefab, kBatch);
    for (int round = 0; round < 8; ++round) { // the scene's own queues reach their working size
        for (GameObject*& o : taken)
            o = pool.Spawn(prefab, Vec3(1.f, 0.f, 2.f), math::Identity());
        for (GameObject* o : taken)
            pool.Despawn(*o);
        scene.Frame(kFrame);
    }
    const long long before = bench::Allocations();
    for (auto _ : state) {
        for (GameObject*& o : taken)
            o = pool.Spawn(prefab, Vec3(1.f, 0.f, 2.f), math::Identity());
        for (GameObject* o : taken)
            pool.Despawn(*o);
        state.PauseTiming();
        scene.Frame(kFrame);
        state.ResumeTiming();
    }
    state.counters["allocs_per_cycle"] =
        benchmark::Counter(double(bench::Allocations() - before) / double(state.iterations() * kBatch));
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PoolSpawnDespawnWarm)->Arg(0)->Arg(1)->ArgNames({"child"});

} // namespace

SLOTFRONT_BENCHMARK_MAIN()
