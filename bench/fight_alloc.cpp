// Heap allocations per frame during a fight once the pools are warm: a first fight of the
// largest stage against a full army warms every pool (projectiles, effects, floating texts,
// tweens, contacts); three more fights of the same armies are then counted frame by frame,
// with a replaced global operator new. Target: none.
#include "FightScene.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_bytes{0};

[[gnu::noinline]] void Release(void* p) noexcept {
    std::free(p);
}
} // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(long(size), std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(long(size), std::memory_order_relaxed);
    if (void* p = std::aligned_alloc(std::size_t(align),
                                     (size + std::size_t(align) - 1) & ~(std::size_t(align) - 1)))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}

namespace {

void BM_FightFrameAllocations(benchmark::State& state) {
    benchfight::FightScene fight;
    // Warm-up: one whole fight (its count shows the hook sees the game's allocations).
    const long cold = g_allocations.load();
    fight.StartFight();
    for (int n = 0; fight.fighting() && n < 30 * 600; ++n)
        fight.world.scene->Frame(benchfight::FightScene::kFrame);
    const long warmUpAllocations = g_allocations.load() - cold;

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
                const long a = g_allocations.load();
                const long b = g_bytes.load();
                fight.world.scene->Frame(benchfight::FightScene::kFrame);
                allocationsCounted += g_allocations.load() - a;
                bytesCounted += g_bytes.load() - b;
                framesWithAllocations += g_allocations.load() != a;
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
