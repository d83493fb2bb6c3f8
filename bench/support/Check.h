#pragma once

// Benchmarks that can fail. The packaged Google Benchmark reports a SkipWithError and still
// exits with status 0, so a missed target would go unnoticed by anything that runs the
// program. bench::Fail records the miss as well, and the program's main (this folder's
// SLOTFRONT_BENCHMARK_MAIN, in place of BENCHMARK_MAIN) then exits with status 1.
#include <benchmark/benchmark.h>
#include <string>

namespace bench {

// Marks the running benchmark as failed with `why` and makes the program fail.
void Fail(benchmark::State& state, const std::string& why);

// Benchmarks failed so far in this program.
int Failures();

// Runs the benchmarks the command line selects; 1 when one of them failed, else 0.
int Main(int argc, char** argv);

} // namespace bench

#define SLOTFRONT_BENCHMARK_MAIN()                                                                           \
    int main(int argc, char** argv) {                                                                        \
        return bench::Main(argc, argv);                                                                      \
    }
