// Heap allocations per frame during a fight once the pools are warm: a first fight of the
// largest stage against a full army warms every pool (projectiles, effects, floating texts,
// tweens, contacts, Bullet's caches); three more fights of the same armies are then counted
// frame by frame at malloc level, which sees operator new, the standard library and Bullet's
// allocator alike. Target: zero. Any allocation after the warm-up makes the program exit
// with status 1; SLOTFRONT_ALLOC_TRACE=1 prints a stack for each one.
#include "FightScene.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>

namespace {

long g_warmAllocations = 0;

void PrintStack(std::size_t size) {
    // backtrace_symbols_fd writes without allocating.
    void* frames[32];
    const int n = ::backtrace(frames, 32);
    std::fprintf(stderr, "--- allocation of %zu bytes\n", size);
    ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
}

void BM_FightFrameAllocations(benchmark::State& state) {
    benchfight::FightScene fight;
    const bool trace = std::getenv("SLOTFRONT_ALLOC_TRACE") != nullptr;
    if (trace) {
        void* warm[1];
        ::backtrace(warm, 1); // loads the unwinder now, not inside the first count
    }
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
    long bulletCounted = 0;
    long bytesCounted = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFights; ++f) {
            fight.Reset();
            fight.StartFight();
            if (trace)
                bench::ObserveAllocations(PrintStack);
            for (long n = 0; fight.fighting() && n < 30 * 120; ++n) {
                const long a = bench::Allocations();
                const long b = bench::AllocatedBytes();
                const long bt = bench::BulletAllocations();
                fight.world.scene->Frame(benchfight::FightScene::kFrame);
                allocationsCounted += bench::Allocations() - a;
                bytesCounted += bench::AllocatedBytes() - b;
                bulletCounted += bench::BulletAllocations() - bt;
                framesWithAllocations += bench::Allocations() != a;
                ++frames;
            }
            bench::ObserveAllocations(nullptr);
        }
    }
    state.counters["frames"] = double(frames);
    state.counters["first_fight_allocs"] = double(warmUpAllocations);
    state.counters["allocs_per_frame"] = double(allocationsCounted) / double(frames);
    state.counters["bytes_per_frame"] = double(bytesCounted) / double(frames);
    state.counters["frames_that_allocated"] = double(framesWithAllocations);
    state.counters["bullet_allocs"] = double(bulletCounted);
    g_warmAllocations += allocationsCounted;
    if (allocationsCounted != 0) {
        std::fprintf(stderr, "%ld allocations (%ld bytes, %ld of them Bullet's) in %ld of %ld frames\n",
                     allocationsCounted, bytesCounted, bulletCounted, framesWithAllocations, frames);
        state.SkipWithError("a warm fight allocated on the heap");
    }
}
BENCHMARK(BM_FightFrameAllocations)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_warmAllocations == 0 ? 0 : 1;
}
