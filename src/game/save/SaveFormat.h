#pragma once

#include "engine/nrbf/Error.h"
#include "game/save/GameData.h"
#include "game/save/SettingsData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// How each saved record maps onto MS-NRBF. FileIO and SaveIO are generic in the record
// type and reach the codec through RecordFormat<T>.
namespace save {

// Library (code module) names written into new files. Readers ignore library names.
inline constexpr std::string_view kGameLibrary =
    "Slotfront, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kSettingsLibrary =
    "SlotfrontSettings, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

inline constexpr std::string_view kGameDataClass = "Velmo.Data.GameData";
inline constexpr std::string_view kSlotDataClass = "Velmo.Data.SlotData";
inline constexpr std::string_view kSettingsDataClass = "SettingsData";

// Longest slot array read or written. The bases hold 24 slots at most; the bound keeps a
// hostile file from making the game allocate a huge array out of a few bytes of null runs.
inline constexpr std::uint32_t kMaxSlots = 4096;

// Serialises into `out` (cleared first). `library` overrides the library name.
void EncodeGameData(const Velmo::Data::GameData& data, std::vector<std::uint8_t>& out,
                    std::string_view library = kGameLibrary);
void EncodeSettingsData(const SettingsData& data, std::vector<std::uint8_t>& out,
                        std::string_view library = kSettingsLibrary);

// False on any malformed or foreign content; `error`, when given, says where and why.
bool DecodeGameData(std::span<const std::uint8_t> bytes, Velmo::Data::GameData& out,
                    engine::nrbf::Error* error = nullptr);
// DecodeGameData without its fast path for the usual layout: the general reader alone,
// which gives the same records (tests and fuzzing hold the two to that).
bool DecodeGameDataGeneral(std::span<const std::uint8_t> bytes, Velmo::Data::GameData& out,
                           engine::nrbf::Error* error = nullptr);
bool DecodeSettingsData(std::span<const std::uint8_t> bytes, SettingsData& out,
                        engine::nrbf::Error* error = nullptr);

// Either record, chosen by the root object's class (for tools).
using AnyRecord = std::variant<Velmo::Data::GameData, SettingsData>;
std::optional<AnyRecord> DecodeAnyRecord(std::span<const std::uint8_t> bytes,
                                         engine::nrbf::Error* error = nullptr);

} // namespace save

template <class T> struct RecordFormat;

template <> struct RecordFormat<Velmo::Data::GameData> {
    static void Encode(const Velmo::Data::GameData& d, std::vector<std::uint8_t>& out) {
        save::EncodeGameData(d, out);
    }
    static bool Decode(std::span<const std::uint8_t> b, Velmo::Data::GameData& out) {
        return save::DecodeGameData(b, out);
    }
};

template <> struct RecordFormat<SettingsData> {
    static void Encode(const SettingsData& d, std::vector<std::uint8_t>& out) {
        save::EncodeSettingsData(d, out);
    }
    static bool Decode(std::span<const std::uint8_t> b, SettingsData& out) {
        return save::DecodeSettingsData(b, out);
    }
};
