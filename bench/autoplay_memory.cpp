// Peak resident memory of `autoplay --levels 100`: the bot's whole run (scene, pools,
// designer data, 100 fights) in this process, read from the kernel's high-water mark.
// Target: under 64 MiB.
#include "support/Check.h"
#include "tools/AutoplayCommand.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

namespace {

double PeakResidentMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void BM_Autoplay100Levels(benchmark::State& state) {
    const double before = PeakResidentMiB();
    int status = 0;
    for (auto _ : state) {
        std::FILE* sink = std::fopen("/dev/null", "w");
        AutoplayOptions options;
        options.levels = 100;
        options.seed = 1;
        status = RunAutoplay(options, sink, sink);
        std::fclose(sink);
    }
    const double peak = PeakResidentMiB();
    state.counters["peak_rss_MiB"] = peak;
    state.counters["rss_before_run_MiB"] = before;
    if (status != 0)
        bench::Fail(state, "autoplay failed");
    else if (peak >= 64.0)
        bench::Fail(state, "peak resident memory at or above 64 MiB");
}
BENCHMARK(BM_Autoplay100Levels)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

SLOTFRONT_BENCHMARK_MAIN()
