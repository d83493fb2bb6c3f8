#pragma once

#include "engine/nrbf/Writer.h"
#include "game/save/SaveFormat.h"

#include <string_view>

// The class records of the save files, member by member, as the writer emits them. The
// fast reader matches these bytes exactly; the general binder matches them by name.
namespace save {

inline constexpr std::string_view kSlotArrayType = "Velmo.Data.SlotData[]";

inline constexpr engine::nrbf::MemberDef kGameMembers[] = {
    {"Slots", engine::nrbf::BinaryType::Class, engine::nrbf::PrimitiveType::None, kSlotArrayType},
    {"MaxUnLockedDroneLevel", engine::nrbf::BinaryType::Primitive, engine::nrbf::PrimitiveType::Int32, {}},
    {"MaxUnLockedTankLevel", engine::nrbf::BinaryType::Primitive, engine::nrbf::PrimitiveType::Int32, {}},
    {"level", engine::nrbf::BinaryType::Primitive, engine::nrbf::PrimitiveType::Int32, {}},
    {"coin", engine::nrbf::BinaryType::Primitive, engine::nrbf::PrimitiveType::Double, {}},
    {"TotalTank", engine::nrbf::BinaryType::Primitive, engine::nrbf::PrimitiveType::Int32, {}},
    {"TotalDrone", engine::nrbf::BinaryType::Primitive, engine::nrbf::PrimitiveType::Int32, {}},
    {"TotalLevelsPlayed", engine::nrbf::BinaryType::Primitive, engine::nrbf::PrimitiveType::Int32, {}},
    {"IsPremium", engine::nrbf::BinaryType::Primitive, engine::nrbf::PrimitiveType::Boolean, {}},
};
inline constexpr engine::nrbf::ClassDef kGameDef{kGameDataClass, kGameMembers};

inline constexpr engine::nrbf::MemberDef kSlotMembers[] = {
    {"IsActive", engine::nrbf::BinaryType::Primitive, engine::nrbf::PrimitiveType::Boolean, {}},
    {"unitID", engine::nrbf::BinaryType::String, engine::nrbf::PrimitiveType::None, {}},
};
inline constexpr engine::nrbf::ClassDef kSlotDef{kSlotDataClass, kSlotMembers};

} // namespace save
