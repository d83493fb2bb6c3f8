// Heap allocations per frame during a fight once the pools are warm: a first fight of the
// largest stage against a full army warms every pool (projectiles, effects, floating texts,
// tweens, contacts); three more fights of the same armies are then counted frame by frame,
// with a replaced global operator new. Target: none.
#include "FightScene.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

void BM_FightFrameAllocations(benchmark::State& state) {
    benchfight::FightScene fight;
    // Warm-up: one whole fight (its count shows the hook sees the game's allocations).
    const long cold = bench::Allocations();
    fight.StartFight();
    for (int n = 0; fight.fighting() && n < 30 * 600; ++n)
        fight.world.scene->Frame(benchfight::FightScene::kFrame);
    const long warmUpAllocations = bench::Allocations() - cold;

    // Then three more fights of the same armies, counted frame by frame while they fight.
    constexpr int kFights = 3;
    long frames = 0;
    long framesWithAllocations = 0;
    long allocationsCounted = 0;
    long bytesCounted = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFights; ++f) {
            fight.Reset();
            fight.StartFight();
            for (long n = 0; fight.fighting() && n < 30 * 120; ++n) {
                const long a = bench::Allocations();
                const long b = bench::AllocatedBytes();
                fight.world.scene->Frame(benchfight::FightScene::kFrame);
                allocationsCounted += bench::Allocations() - a;
                bytesCounted += bench::AllocatedBytes() - b;
                framesWithAllocations += bench::Allocations() != a;
                ++frames;
            }
        }
    }
    const long allocations = allocationsCounted;
    const long bytes = bytesCounted;
    state.counters["frames"] = double(frames);
    state.counters["first_fight_allocs"] = double(warmUpAllocations);
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    state.counters["bytes_per_frame"] = double(bytes) / double(frames);
    state.counters["frames_that_allocated"] = double(framesWithAllocations);
    if (allocations != 0) {
        std::fprintf(stderr, "%ld allocations (%ld bytes) in %ld of %ld frames\n", allocations, bytes,
                     framesWithAllocations, frames);
        state.SkipWithError("a warm fight allocated on the heap");
    }
}
BENCHMARK(BM_FightFrameAllocations)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
