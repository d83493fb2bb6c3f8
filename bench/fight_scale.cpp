// How a fight's cost grows with its size: the shipped heaviest fight (33 units) and made-up
// fields of 60, 120 and 240 units, each timed over its first 20 s of game time (or to its end)
// on one core. Reported per size: game seconds per wall and per CPU second, and CPU
// microseconds per unit and frame, whose growth from row to row shows whether the cost per
// unit stays flat.
// Targets: at least 250x real time at 240 units, and cost no faster than linear in units.
#include "FightScene.h"

#include <benchmark/benchmark.h>

namespace {

constexpr long kFrames = 20 * 30;

void BM_FightScale(benchmark::State& state) {
    const int perSide = int(state.range(0)) / 2;
    // 33 is the shipped fight, whose army and stage are not split evenly.
    benchfight::FightScene fight(state.range(0) == 33 ? 0 : perSide);
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    double gameSeconds = 0.0;
    long frames = 0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (runs > 0)
            fight.Reset();
        state.ResumeTiming();
        const auto start = benchfight::Clock::now();
        const double cpuStart = benchfight::ThreadCpuSeconds();
        fight.StartFight();
        long n = 0;
        while (fight.fighting() && n < kFrames) {
            fight.world.scene->Frame(benchfight::FightScene::kFrame);
            ++n;
        }
        wallSeconds += std::chrono::duration<double>(benchfight::Clock::now() - start).count();
        cpuSeconds += benchfight::ThreadCpuSeconds() - cpuStart;
        state.PauseTiming();
        // Let the fight end before the next set-up (it is over by 20 s or by the flag).
        for (long k = 0; fight.fighting() && k < 30 * 600; ++k)
            fight.world.scene->Frame(benchfight::FightScene::kFrame);
        state.ResumeTiming();
        gameSeconds += double(n) * benchfight::FightScene::kFrame;
        frames += n;
        ++runs;
    }
    const double units = double(fight.units());
    state.counters["units"] = units;
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["game_s_per_cpu_s"] = gameSeconds / cpuSeconds;
    // CPU time: the machine may be shared.
    state.counters["cpu_us_per_frame"] = 1e6 * cpuSeconds / double(frames);
    state.counters["cpu_us_per_unit_frame"] = 1e6 * cpuSeconds / double(frames) / units;
}
BENCHMARK(BM_FightScale)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(33)->Arg(60)->Arg(120)->Arg(240);

} // namespace

BENCHMARK_MAIN();
