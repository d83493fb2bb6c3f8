#pragma once

#include "engine/nrbf/Writer.h"
#include "game/save/GameData.h"
#include "game/save/SaveFormat.h"
#include "game/save/SettingsData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The saved records, one table each: member name, how it is stored and where it lives in
// the C++ record. The writer, the binder, the fast reader's expected bytes, `save show` /
// `save write` and the play driver's `state` all walk these tables, so adding a member to a
// record is one line here (and the field in the record's struct).
namespace save {

// How a scalar member is stored in the file. A String is a string record or null, written
// after the member's class record like the values of the fixed-size types.
enum class FieldType : std::uint8_t { Int32, Double, Boolean, String };

template <class Record> struct ScalarField {
    std::string_view name;
    FieldType type;
    std::int32_t Record::*int32 = nullptr;
    double Record::*real = nullptr;
    bool Record::*boolean = nullptr;
    std::optional<std::string> Record::*text = nullptr;
};

template <class R> constexpr ScalarField<R> Int32Field(std::string_view name, std::int32_t R::*member) {
    return {name, FieldType::Int32, member, nullptr, nullptr, nullptr};
}
template <class R> constexpr ScalarField<R> DoubleField(std::string_view name, double R::*member) {
    return {name, FieldType::Double, nullptr, member, nullptr, nullptr};
}
template <class R> constexpr ScalarField<R> BooleanField(std::string_view name, bool R::*member) {
    return {name, FieldType::Boolean, nullptr, nullptr, member, nullptr};
}
template <class R>
constexpr ScalarField<R> StringField(std::string_view name, std::optional<std::string> R::*member) {
    return {name, FieldType::String, nullptr, nullptr, nullptr, member};
}

using Velmo::Data::GameData;

// The progress record: "Slots" first (a reference to the slot array, or null), then these
// scalars, in file order.
inline constexpr std::string_view kSlotsMember = "Slots";
inline constexpr ScalarField<GameData> kGameScalars[] = {
    Int32Field("MaxUnLockedDroneLevel", &GameData::MaxUnLockedDroneLevel),
    Int32Field("MaxUnLockedTankLevel", &GameData::MaxUnLockedTankLevel),
    Int32Field("level", &GameData::level),
    DoubleField("coin", &GameData::coin),
    Int32Field("TotalTank", &GameData::TotalTank),
    Int32Field("TotalDrone", &GameData::TotalDrone),
    Int32Field("TotalLevelsPlayed", &GameData::TotalLevelsPlayed),
    BooleanField("IsPremium", &GameData::IsPremium),
};

// The settings record: scalars only.
inline constexpr ScalarField<SettingsData> kSettingsScalars[] = {
    BooleanField("Ads", &SettingsData::Ads),
    BooleanField("Vibration", &SettingsData::Vibration),
    BooleanField("Volume", &SettingsData::Volume),
};

// One slot: its switch and the unit id (a string or null).
using Velmo::Data::SlotData;
inline constexpr ScalarField<SlotData> kSlotScalars[] = {
    BooleanField("IsActive", &SlotData::IsActive),
    StringField("unitID", &SlotData::unitID),
};

inline constexpr std::string_view kSlotArrayType = "Velmo.Data.SlotData[]";

constexpr engine::nrbf::PrimitiveType PrimitiveOf(FieldType t) {
    switch (t) {
    case FieldType::Int32:
        return engine::nrbf::PrimitiveType::Int32;
    case FieldType::Double:
        return engine::nrbf::PrimitiveType::Double;
    case FieldType::Boolean:
        return engine::nrbf::PrimitiveType::Boolean;
    case FieldType::String:
        break;
    }
    return engine::nrbf::PrimitiveType::None;
}

template <class R, std::size_t N> constexpr bool AllFixedSize(const ScalarField<R> (&fields)[N]) {
    for (const ScalarField<R>& f : fields)
        if (f.type == FieldType::String)
            return false;
    return true;
}

// Bytes of a fixed-size scalar's value inside a class record.
constexpr std::size_t ValueBytes(FieldType t) {
    return t == FieldType::Double ? 8 : t == FieldType::Int32 ? 4 : 1;
}

template <class R, std::size_t N> constexpr std::size_t ValueBytes(const ScalarField<R> (&fields)[N]) {
    std::size_t bytes = 0;
    for (const ScalarField<R>& f : fields)
        bytes += ValueBytes(f.type);
    return bytes;
}

template <class R> constexpr engine::nrbf::MemberDef MemberOf(const ScalarField<R>& f) {
    if (f.type == FieldType::String)
        return {f.name, engine::nrbf::BinaryType::String, engine::nrbf::PrimitiveType::None, {}};
    return {f.name, engine::nrbf::BinaryType::Primitive, PrimitiveOf(f.type), {}};
}

// The progress record's values after Slots are read in one block of known size.
static_assert(AllFixedSize(kGameScalars));

// The class records' member lists, as the writer emits them and the fast reader expects.
inline constexpr auto kGameMembers = [] {
    std::array<engine::nrbf::MemberDef, 1 + std::size(kGameScalars)> m{};
    m[0] = {kSlotsMember, engine::nrbf::BinaryType::Class, engine::nrbf::PrimitiveType::None, kSlotArrayType};
    for (std::size_t i = 0; i < std::size(kGameScalars); ++i)
        m[i + 1] = MemberOf(kGameScalars[i]);
    return m;
}();
inline constexpr auto kSettingsMembers = [] {
    std::array<engine::nrbf::MemberDef, std::size(kSettingsScalars)> m{};
    for (std::size_t i = 0; i < std::size(kSettingsScalars); ++i)
        m[i] = MemberOf(kSettingsScalars[i]);
    return m;
}();
inline constexpr auto kSlotMembers = [] {
    std::array<engine::nrbf::MemberDef, std::size(kSlotScalars)> m{};
    for (std::size_t i = 0; i < std::size(kSlotScalars); ++i)
        m[i] = MemberOf(kSlotScalars[i]);
    return m;
}();

inline constexpr engine::nrbf::ClassDef kGameDef{kGameDataClass, kGameMembers};
inline constexpr engine::nrbf::ClassDef kSettingsDef{kSettingsDataClass, kSettingsMembers};
inline constexpr engine::nrbf::ClassDef kSlotDef{kSlotDataClass, kSlotMembers};

} // namespace save
