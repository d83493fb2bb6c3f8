// The heaviest fight of the designer data (its largest stage against a full 24-slot army),
// played whole a few times in one process: the same program built natively and to
// WebAssembly, so that bench/run can set the speed under node against the native one.
//
//   bench_web_fight [FIGHTS]     one JSON line: game seconds per wall second of each fight
#include "FightScene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const int fights = argc > 1 ? std::atoi(argv[1]) : 3;
    if (fights < 1 || fights > 100) {
        std::fprintf(stderr, "usage: bench_web_fight [FIGHTS 1-100]\n");
        return 2;
    }
    benchfight::FightScene fight;
    std::string rates;
    long frames = 0;
    for (int i = 0; i < fights; ++i) {
        if (i > 0)
            fight.Reset();
        long n = 0;
        const auto start = benchfight::Clock::now();
        fight.StartFight();
        while (fight.fighting() && n < 30 * 600) {
            fight.world.scene->Frame(benchfight::FightScene::kFrame);
            ++n;
        }
        const double wall = std::chrono::duration<double>(benchfight::Clock::now() - start).count();
        if (n == 0 || fight.fighting()) {
            std::fprintf(stderr, "bench_web_fight: fight %d %s\n", i + 1,
                         n == 0 ? "did not start" : "did not end");
            return 1;
        }
        rates += (i ? "," : "") + std::to_string(double(n) * benchfight::FightScene::kFrame / wall);
        frames = n;
    }
    std::printf("{\"units\":%d,\"frames\":%ld,\"game_s_per_wall_s\":[%s]}\n", fight.units(), frames,
                rates.c_str());
    return 0;
}
