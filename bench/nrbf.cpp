// Writing and reading the 24-slot progress record in memory (the record of
// tests/fixtures/nrbf/gd_24slots.dat). bench/nrbf_vs_mono.sh sets these against Mono's
// BinaryFormatter on the same record; the target is 50x faster each way.
#include "game/save/SaveFormat.h"
#include "support/Check.h"

#include <benchmark/benchmark.h>

namespace {

using Velmo::Data::GameData;
using Velmo::Data::SlotData;

GameData Record24() {
    const char* ids[] = {"TANK_1", "TANK_2", "",        "DRONE_1", "TANK_3",  "", "",       "DRONE_2",
                         "TANK_4", "",       "DRONE_3", "",        "TANK_5",  "", "",       "DRONE_4",
                         "",       "TANK_6", "",        "",        "DRONE_5", "", "TANK_7", ""};
    GameData d;
    d.Slots.emplace();
    for (const char* id : ids)
        d.Slots->push_back(SlotData{*id != 0, id});
    d.MaxUnLockedDroneLevel = 5;
    d.MaxUnLockedTankLevel = 7;
    d.level = 24;
    d.coin = 98765.25;
    d.TotalTank = 31;
    d.TotalDrone = 17;
    d.TotalLevelsPlayed = 60;
    return d;
}

void BM_WriteProgress24(benchmark::State& state) {
    const GameData d = Record24();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        save::EncodeGameData(d, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_WriteProgress24);

void BM_ReadProgress24(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    save::EncodeGameData(Record24(), bytes);
    for (auto _ : state) {
        GameData d; // a fresh record each time, as a load makes one
        if (!save::DecodeGameData(bytes, d))
            bench::Fail(state, "decode failed");
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_ReadProgress24);

// The same file through the general reader alone, which takes every layout the fast path
// of BM_ReadProgress24 leaves to it.
void BM_ReadProgress24General(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    save::EncodeGameData(Record24(), bytes);
    for (auto _ : state) {
        GameData d;
        if (!save::DecodeGameDataGeneral(bytes, d))
            bench::Fail(state, "decode failed");
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_ReadProgress24General);

void BM_ReadSettings(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    save::EncodeSettingsData(SettingsData{}, bytes);
    for (auto _ : state) {
        SettingsData s;
        benchmark::DoNotOptimize(save::DecodeSettingsData(bytes, s));
    }
}
BENCHMARK(BM_ReadSettings);

} // namespace

SLOTFRONT_BENCHMARK_MAIN()
