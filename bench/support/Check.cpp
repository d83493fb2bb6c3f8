/*
 * Fail adds to one process-wide counter, which Main reads after the run to choose the exit status.
 */
#include "support/Check.h"

#include <atomic>
#include <cstdio>

namespace bench {

namespace {
std::atomic<int> g_failures{0};
} // namespace

// Does not leave the benchmark function: the caller must return itself, and each call counts.
void Fail(benchmark::State& state, const std::string& why) {
    g_failures.fetch_add(1, std::memory_order_relaxed);
    state.SkipWithError(why.c_str());
}

int Failures() {
    return g_failures.load(std::memory_order_relaxed);
}

int Main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows; leftovers exit with 2 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (const int n = Failures()) {
        std::fprintf(stderr, "%d benchmark%s missed %s target\n", n, n == 1 ? "" : "s",
                     n == 1 ? "its" : "their");
        return 1;
    }
    return 0;
}

} // namespace bench
