// Cost of raising an event channel, and proof that a raise does not touch the heap.
#include "foundation/EventChannels.h"
#include "support/AllocationCounter.h"
#include "support/Check.h"

#include <benchmark/benchmark.h>

namespace {

// Sizes the listener array in each benchmark that subscribes one; the 10 in those benchmarks'
// names is typed by hand, so change them together.
constexpr int kListeners = 10;

// Each handler changes calls and hands the result to DoNotOptimize, so the compiler cannot drop
// the work. The timings therefore include these small bodies as well as the dispatch.
struct Listener {
    long calls = 0;
    void OnVoid() { benchmark::DoNotOptimize(++calls); }
    // Both values change the count: a true then a false adds 1 + 2 = 3.
    void OnBool(bool value) { benchmark::DoNotOptimize(calls += value ? 1 : 2); }
    // Uses both arguments: position.x of 1 with dim true adds 1 + 1 = 2.
    void OnTap(engine::Vec3 position, bool dim) { benchmark::DoNotOptimize(calls += long(position.x) + dim); }
};

// Runs the raise loop, then reports allocations per raise; any allocation fails the run.
template <class Raise> void MeasureRaises(benchmark::State& state, Raise&& raise) {
    // Read once the caller has subscribed its listeners, so allocations made by subscribing stay
    // out of the difference.
    const long before = bench::Allocations();
    for (auto _ : state) {
        raise();
    }
    const long allocations = bench::Allocations() - before;
    state.counters["allocs_per_raise"] = double(allocations) / double(state.iterations());
    // Tests the raw total, not the average, so a single allocation in the whole run is enough to
    // fail.
    if (allocations != 0) {
        bench::Fail(state, "a raise allocated on the heap");
    }
}

void BM_RaiseVoid10(benchmark::State& state) {
    VoidEventChannelSO channel;
    Listener listeners[kListeners];
    for (Listener& l : listeners) {
        channel.Subscribe(&l, &Listener::OnVoid);
    }
    MeasureRaises(state, [&] { channel.RaiseEvent(); });
}
BENCHMARK(BM_RaiseVoid10);

void BM_RaiseBool10(benchmark::State& state) {
    BoolEventChannelSO channel;
    Listener listeners[kListeners];
    for (Listener& l : listeners) {
        channel.Subscribe(&l, &Listener::OnBool);
    }
    bool value = false;
    // The flip happens before the raise, so the first value sent is true and neighbouring raises
    // always differ.
    MeasureRaises(state, [&] { channel.RaiseEvent(value = !value); });
}
BENCHMARK(BM_RaiseBool10);

void BM_RaiseTapTap10(benchmark::State& state) {
    TapTapEventChannelSO channel;
    Listener listeners[kListeners];
    for (Listener& l : listeners) {
        channel.Subscribe(&l, &Listener::OnTap);
    }
    MeasureRaises(state, [&] { channel.RaiseEvent({1.f, 2.f, 3.f}, true); });
}
BENCHMARK(BM_RaiseTapTap10);

void BM_RaiseWithoutListeners(benchmark::State& state) {
    BoolStateEventChannelSO channel;
    bool value = false;
    MeasureRaises(state, [&] { channel.RaiseEvent(value = !value); });
    benchmark::DoNotOptimize(channel.CurrentValue);
}
BENCHMARK(BM_RaiseWithoutListeners);

// A listener toggling its subscription each time: the cost paid outside raises.
void BM_SubscribeUnsubscribeWith10(benchmark::State& state) {
    VoidEventChannelSO channel;
    Listener listeners[kListeners];
    for (Listener& l : listeners) {
        channel.Subscribe(&l, &Listener::OnVoid);
    }
    Listener extra;
    const long before = bench::Allocations();
    for (auto _ : state) {
        // Each pass undoes its own subscription, so every pass starts from the same ten listeners.
        channel.Subscribe(&extra, &Listener::OnVoid);
        channel.Unsubscribe(&extra, &Listener::OnVoid);
    }
    // Only reported: unlike in MeasureRaises, an allocation here does not fail the run.
    state.counters["allocs_per_pair"] = double(bench::Allocations() - before) / double(state.iterations());
}
BENCHMARK(BM_SubscribeUnsubscribeWith10);

} // namespace

SLOTFRONT_BENCHMARK_MAIN()
