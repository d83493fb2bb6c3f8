// Heap allocations per frame during a fight once the pools are warm: a first fight of the
// largest stage against a full army warms every pool (projectiles, effects, floating texts,
// tweens, contacts, Bullet's caches); three more fights of the same armies are then counted
// frame by frame at malloc level, which sees operator new, the standard library and Bullet's
// allocator alike. Target: zero. Any allocation after the warm-up makes the program exit
// with status 1; SLOTFRONT_ALLOC_TRACE=1 prints a stack for each one.
#include "FightScene.h"
#include "support/AllocationReport.h"
#include "support/Check.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FightFrameAllocations(benchmark::State& state) {
    benchfight::FightScene fight;
    // Warm-up: one whole fight (its count shows the hook sees the game's allocations).
    bench::AllocationTally warmUp;
    warmUp.Count([&] {
        fight.StartFight();
        for (int n = 0; fight.fighting() && n < 30 * 600; ++n)
            fight.world.scene->Frame(benchfight::FightScene::kFrame);
    });

    // Then three more fights of the same armies, counted frame by frame while they fight.
    constexpr int kFights = 3;
    bench::AllocationTally frames;
    for (auto _ : state) {
        for (int f = 0; f < kFights; ++f) {
            fight.Reset();
            fight.StartFight();
            const bench::ObservedAllocations traced(bench::TraceObserver());
            for (long n = 0; fight.fighting() && n < 30 * 120; ++n)
                frames.Count([&] { fight.world.scene->Frame(benchfight::FightScene::kFrame); });
        }
    }
    state.counters["frames"] = double(frames.samples);
    state.counters["first_fight_allocs"] = double(warmUp.allocations);
    state.counters["allocs_per_frame"] = frames.perSample();
    state.counters["bytes_per_frame"] = double(frames.bytes) / double(frames.samples);
    state.counters["frames_that_allocated"] = double(frames.samplesThatAllocated);
    state.counters["bullet_allocs"] = double(frames.bulletAllocations);
    if (frames.allocations != 0) {
        frames.Print("warm fights", "frames");
        bench::Fail(state, "a warm fight allocated on the heap");
    }
}
BENCHMARK(BM_FightFrameAllocations)->Iterations(1);

} // namespace

SLOTFRONT_BENCHMARK_MAIN()
