#pragma once

// Progress records for the tests to plant in a save folder and to read back from one.
#include "Run.h"
#include "game/save/SaveFormat.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace reliability {

inline std::string Bytes(const std::vector<std::uint8_t>& b) {
    return {b.begin(), b.end()};
}

// A legal progress record at `level` with `coin` coins and the first units unlocked.
inline Velmo::Data::GameData Record(int level, double coin) {
    Velmo::Data::GameData d;
    d.MaxUnLockedDroneLevel = d.MaxUnLockedTankLevel = 1;
    d.level = level;
    d.coin = coin;
    return d;
}

inline std::string Encoded(const Velmo::Data::GameData& d) {
    std::vector<std::uint8_t> out;
    save::EncodeGameData(d, out);
    return Bytes(out);
}

// The progress record in `file`, or nothing where the file is missing or does not read.
inline std::optional<Velmo::Data::GameData> ReadProgress(const fs::path& file) {
    const std::string bytes = ReadText(file);
    Velmo::Data::GameData d;
    if (!save::DecodeGameData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                              d))
        return std::nullopt;
    return d;
}

} // namespace reliability
