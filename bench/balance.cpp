// The balance curve of the shipped content: `slotfront balance --levels 40 --seeds 20` (forty
// stages, twenty seeded bot campaigns, a thread and a world each, as many at a time as the machine
// has cores or SLOTFRONT_BALANCE_JOBS says), held to the curve a casual player enjoys: first
// tries won 70-95% (bosses every fifth stage 40-70%, the last stage 50-70%), every stage
// passed within three tries, median fights of 12-30 s, merged armies never weaker than the
// same armies unmerged, and no coins piling up past ten times the next price. Fails with the
// list of misses. A few seconds of a 15-core machine.
#include "app/TempDir.h"
#include "support/Check.h"
#include "tools/BalanceCommand.h"
#include "tools/Options.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kLevels = 40;
constexpr int kSeeds = 20;

void BM_BalanceCurve(benchmark::State& state) {
    TempDir out("slotfront-bench-balance");
    int status = 1;
    for (auto _ : state) {
        BalanceOptions options;
        options.levels = kLevels;
        options.seeds = kSeeds;
        options.jobs = int(std::max(1u, std::thread::hardware_concurrency()));
        if (const char* jobs = std::getenv("SLOTFRONT_BALANCE_JOBS");
            jobs && (!engine::cli::ParseNumber(std::string_view(jobs), options.jobs) || options.jobs < 1)) {
            bench::Fail(state, "SLOTFRONT_BALANCE_JOBS takes a whole number of 1 or more");
            return;
        }
        options.out = out.path();
        // The command prints its table on standard output, where the benchmark's JSON goes:
        // the table goes to /dev/null for the run.
        std::fflush(stdout);
        const int saved = ::dup(STDOUT_FILENO);
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
        status = RunBalanceCommand(options);
        std::fflush(stdout);
        if (saved >= 0) {
            ::dup2(saved, STDOUT_FILENO);
            ::close(saved);
        }
    }
    const std::vector<BalanceRow> rows = ReadBalanceJson(out.path() / "balance.json");
    const std::vector<std::string> misses = CurveMisses(rows);
    double lowest = 1.0, highest = 0.0;
    for (const BalanceRow& r : rows) {
        lowest = std::min(lowest, r.winRate);
        highest = std::max(highest, r.winRate);
    }
    state.counters["levels"] = double(rows.size());
    state.counters["curve_misses"] = double(misses.size());
    state.counters["lowest_win_rate"] = lowest;
    state.counters["highest_win_rate"] = highest;
    if (status != 0 || int(rows.size()) != kLevels)
        bench::Fail(state, "the balance run failed (a campaign stuck at a stage, or no report)");
    else if (!misses.empty()) {
        std::string why = std::to_string(misses.size()) + " off the curve:";
        for (const std::string& m : misses)
            why += " " + m + ";";
        bench::Fail(state, why);
    }
}
BENCHMARK(BM_BalanceCurve)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

SLOTFRONT_BENCHMARK_MAIN()
