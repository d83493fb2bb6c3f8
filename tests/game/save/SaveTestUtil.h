#pragma once

#include "game/save/GameData.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace savetest {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("slotfront-save-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::filesystem::path Fixtures() {
    return std::filesystem::path(SLOTFRONT_FIXTURES) / "nrbf";
}

inline Velmo::Data::SlotData Slot(bool active, std::optional<std::string> id) {
    return Velmo::Data::SlotData{active, std::move(id)};
}

// Records that exercise every shape the format has: no array, an empty one, null
// elements and runs of them (short and long), null and empty ids, shared and long and
// non-ASCII ids, fractional and extreme numbers.
inline std::vector<std::pair<std::string, Velmo::Data::GameData>> RecordTable() {
    using Velmo::Data::GameData;
    std::vector<std::pair<std::string, GameData>> t;
    GameData fresh;
    fresh.MaxUnLockedDroneLevel = fresh.MaxUnLockedTankLevel = 1;
    fresh.coin = 250;
    t.emplace_back("NoSlots", fresh);

    GameData empty = fresh;
    empty.Slots.emplace();
    t.emplace_back("EmptyArray", empty);

    GameData mixed;
    mixed.Slots = Velmo::Data::SlotArray{Slot(true, "TANK_1"),     Slot(false, ""),      std::nullopt,
                                         Slot(false, ""),          std::nullopt,         std::nullopt,
                                         Slot(true, std::nullopt), Slot(true, "TANK_1"), Slot(false, "")};
    mixed.MaxUnLockedDroneLevel = 2;
    mixed.MaxUnLockedTankLevel = 3;
    mixed.level = 5;
    mixed.coin = static_cast<double>(37.7f);
    mixed.TotalTank = 4;
    mixed.TotalDrone = 2;
    mixed.TotalLevelsPlayed = 9;
    mixed.IsPremium = true;
    t.emplace_back("MixedNulls", mixed);

    GameData runs;
    runs.Slots.emplace(300);
    (*runs.Slots)[0] = Slot(true, "A");
    (*runs.Slots)[299] = Slot(false, "B");
    runs.Slots->insert(runs.Slots->end(), 255, std::nullopt); // a run of exactly 255 at the end
    runs.coin = 0.1;
    t.emplace_back("NullRuns", runs);

    GameData odd;
    odd.Slots = Velmo::Data::SlotArray{Slot(true, std::string(200, 'X')),
                                       Slot(true, "\xE6\x88\xA6\xE8\xBB\x8A_\xC3\xA9"),
                                       Slot(true, std::string(20000, 'y')), Slot(false, "")};
    odd.MaxUnLockedDroneLevel = 2147483647;
    odd.MaxUnLockedTankLevel = -2147483647 - 1;
    odd.level = -1;
    odd.coin = -1.5e15;
    odd.TotalLevelsPlayed = 1;
    t.emplace_back("LongUnicodeExtremes", odd);

    GameData full;
    full.Slots.emplace();
    for (int i = 0; i < 24; ++i)
        full.Slots->push_back(
            Slot(i % 3 != 0, i % 2 ? "" : (i % 4 ? "DRONE_" : "TANK_") + std::to_string(i / 4)));
    full.level = 24;
    full.coin = 98765.25;
    full.TotalTank = 31;
    full.TotalDrone = 17;
    full.TotalLevelsPlayed = 60;
    t.emplace_back("TwentyFourSlots", full);

    // More distinct strings than the writer keeps in its short list, so that its look-up
    // table takes over: 40 new ids, then repeats of early and late ones in another order,
    // one repeated right after itself.
    GameData many;
    many.Slots.emplace();
    for (int i = 0; i < 40; ++i)
        many.Slots->push_back(Slot(i % 2 == 0, "UNIT_" + std::to_string(i)));
    for (int i : {39, 0, 33, 33, 5, 31, 32, 38, 1, 36})
        many.Slots->push_back(Slot(true, "UNIT_" + std::to_string(i)));
    many.Slots->push_back(Slot(false, "UNIT_40"));
    many.level = 40;
    many.coin = 4000.5;
    t.emplace_back("FortyDistinctIdsThenRepeats", many);
    return t;
}

} // namespace savetest
