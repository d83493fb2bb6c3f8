// Speed of a whole fight, headless: the largest stage against a full 24-slot army, game
// seconds simulated per wall second on one core, and how the wall time splits between the
// physics world and everything else (the game's components, timers, tweens). Target: at
// least 1,000x real time on one core (game_s_per_cpu_s where the machine is shared).
#include "FightScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/Check.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LargestStageAgainstFullArmy(benchmark::State& state) {
    benchfight::FightScene fight;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    double physicsSeconds = 0.0;
    long frames = 0;
    long fights = 0;
    double touching = 0.0;
    engine::PhysicsWorld* world = engine::PhysicsWorld::Find(*fight.world.scene);
    if (state.range(0) > 0)
        world->SetSolverIterations(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        if (fights > 0)
            fight.Reset();
        const double physicsBefore = fight.physics.seconds;
        state.ResumeTiming();
        const auto start = benchfight::Clock::now();
        const double cpuStart = benchfight::ThreadCpuSeconds();
        fight.StartFight();
        long n = 0;
        while (fight.fighting() && n < 30 * 600) {
            fight.world.scene->Frame(benchfight::FightScene::kFrame);
            touching += double(world->touchingPairCount());
            ++n;
        }
        wallSeconds += std::chrono::duration<double>(benchfight::Clock::now() - start).count();
        cpuSeconds += benchfight::ThreadCpuSeconds() - cpuStart;
        physicsSeconds += fight.physics.seconds - physicsBefore;
        gameSeconds += double(n) * benchfight::FightScene::kFrame;
        frames += n;
        ++fights;
    }
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["game_s_per_cpu_s"] = gameSeconds / cpuSeconds;
    state.counters["fight_game_s"] = gameSeconds / double(fights);
    state.counters["physics_share"] = physicsSeconds / wallSeconds;
    state.counters["physics_us_per_step"] = 1e6 * physicsSeconds / (gameSeconds / 0.02);
    state.counters["game_us_per_frame"] = 1e6 * (wallSeconds - physicsSeconds) / double(frames);
    state.counters["touching_pairs"] = touching / double(frames);
    state.counters["solver_iterations"] = double(world->solverIterations());
    state.counters["units"] = double(24 + fight.world.data.stages[size_t(fight.stage)].units.size());
}
// Not timed: the pose digest of the heaviest fight and of the made-up 240-unit field (its
// first 20 s), frame by frame. A change meant to leave fights as they are must leave both
// digests as they are.
void BM_FightDigest(benchmark::State& state) {
    const int perSide = int(state.range(0));
    benchfight::FightScene fight(perSide);
    benchfight::PoseDigest digest;
    long frames = 0;
    for (auto _ : state) {
        fight.StartFight();
        for (; fight.fighting() && frames < 20 * 30; ++frames) {
            fight.world.scene->Frame(benchfight::FightScene::kFrame);
            digest.Add(*fight.world.scene);
        }
    }
    state.counters["digest"] = double(digest.hash);
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_FightDigest)->Iterations(1)->Arg(0)->Arg(120)->Unit(benchmark::kMillisecond);

// The argument overrides the solver's iterations (0: the game's setting).
BENCHMARK(BM_LargestStageAgainstFullArmy)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(0)->Arg(4);

} // namespace

SLOTFRONT_BENCHMARK_MAIN()
