#pragma once

#include "engine/nrbf/Writer.h"
#include "game/save/GameData.h"
#include "game/save/SaveFormat.h"
#include "game/save/SettingsData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The saved records, one table each: member name, how it is stored and where it lives in
// the C++ record. The writer, the binder, the fast reader's expected bytes, `save show` /
// `save write` and the play driver's `state` all walk these tables, so adding a member to a
// record is one line here (and the field in the record's struct).
namespace save {

// How a scalar member is stored in the file.
enum class FieldType : std::uint8_t { Int32, Double, Boolean };

template <class Record> struct ScalarField {
    std::string_view name;
    FieldType type;
    std::int32_t Record::*int32 = nullptr;
    double Record::*real = nullptr;
    bool Record::*boolean = nullptr;
};

template <class R> constexpr ScalarField<R> Int32Field(std::string_view name, std::int32_t R::*member) {
    return {name, FieldType::Int32, member, nullptr, nullptr};
}
template <class R> constexpr ScalarField<R> DoubleField(std::string_view name, double R::*member) {
    return {name, FieldType::Double, nullptr, member, nullptr};
}
template <class R> constexpr ScalarField<R> BooleanField(std::string_view name, bool R::*member) {
    return {name, FieldType::Boolean, nullptr, nullptr, member};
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
inline constexpr std::string_view kSlotActiveMember = "IsActive";
inline constexpr std::string_view kSlotUnitMember = "unitID";

inline constexpr std::string_view kSlotArrayType = "Velmo.Data.SlotData[]";

constexpr engine::nrbf::PrimitiveType PrimitiveOf(FieldType t) {
    switch (t) {
    case FieldType::Int32:
        return engine::nrbf::PrimitiveType::Int32;
    case FieldType::Double:
        return engine::nrbf::PrimitiveType::Double;
    case FieldType::Boolean:
        return engine::nrbf::PrimitiveType::Boolean;
    }
    return engine::nrbf::PrimitiveType::None;
}

// Bytes of a scalar's value inside a class record.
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
    return {f.name, engine::nrbf::BinaryType::Primitive, PrimitiveOf(f.type), {}};
}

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
inline constexpr engine::nrbf::MemberDef kSlotMembers[] = {
    {kSlotActiveMember, engine::nrbf::BinaryType::Primitive, engine::nrbf::PrimitiveType::Boolean, {}},
    {kSlotUnitMember, engine::nrbf::BinaryType::String, engine::nrbf::PrimitiveType::None, {}},
};

inline constexpr engine::nrbf::ClassDef kGameDef{kGameDataClass, kGameMembers};
inline constexpr engine::nrbf::ClassDef kSettingsDef{kSettingsDataClass, kSettingsMembers};
inline constexpr engine::nrbf::ClassDef kSlotDef{kSlotDataClass, kSlotMembers};

} // namespace save
