#include "army/PlayerBase.h"

#include "army/Slot.h"
#include "army/UnitDatabase.h"
#include "combat/Unit.h"
#include "engine/core/Transform.h"
#include "engine/pool/Templates.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"
#include "game/save/GameData.h"
#include "presentation/VFXManager.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {
// The channels PlayerBase listens to, each with its handler.
constexpr auto kListeners = Listen(&PlayerBase::UnitSelectedChannel, &PlayerBase::OnUnitSelected);
} // namespace

using Velmo::Data::GameData;
using Velmo::Data::SlotData;

void PlayerBase::OnCreate() {
    SubscribeAll(this, kListeners);
}

void PlayerBase::OnDestroy() {
    UnsubscribeAll(this, kListeners);
}

namespace {
// The id an entry holds; null entries and null ids (files from other writers) read as an
// empty slot.
const std::string* IdOf(const std::optional<SlotData>& entry) {
    return entry && entry->unitID && !entry->unitID->empty() ? &*entry->unitID : nullptr;
}
} // namespace

void PlayerBase::PrepareSlotRecord() {
    GameData& record = *GameData::current;
    if (!record.Slots) {
        // A new player: one level-1 tank in slot 0 (even if that slot is not active), and
        // the tank price already counts it.
        Velmo::Data::SlotArray slots;
        slots.reserve(Slots.size());
        for (const Slot* slot : Slots)
            slots.emplace_back(SlotData{slot->IsActive, std::string()});
        if (!slots.empty())
            slots[0]->unitID = UnitDatabase::Instance()->PLAYER_TANK_01_ID();
        record.Slots = std::move(slots);
        record.TotalTank = 1;
        return;
    }
    // A save from a grid of another size: extra entries are dropped, missing ones start
    // empty, so record index i always belongs to slot i.
    Velmo::Data::SlotArray& slots = *record.Slots;
    const size_t old = slots.size();
    slots.resize(Slots.size());
    for (size_t i = old; i < slots.size(); ++i)
        slots[i] = SlotData{Slots[i]->IsActive, std::string()};
}

void PlayerBase::Initialization() {
    // The record is prepared once per run, and again only if it has been replaced by one
    // without slots (a fresh record must never leave the army unreadable).
    if (!IsDataLoaded || !GameData::current->Slots || GameData::current->Slots->size() != Slots.size())
        PrepareSlotRecord();
    IsDataLoaded = true;
    Clear();
    UnitDatabase* database = UnitDatabase::Instance();
    Velmo::Data::SlotArray& slots = *GameData::current->Slots;
    for (size_t i = slots.size(); i-- > 0;) {
        const std::string* id = IdOf(slots[i]);
        Unit* unitRef = id ? database->GetUnitReference(*id) : nullptr;
        if (!id) {
            // An empty entry: the slot is emptied (it may still point at a pooled unit of a
            // replaced record), and a null entry becomes an empty one.
            Slots[i]->SetUnit(nullptr);
            continue;
        }
        if (!unitRef) {
            // An id this catalogue does not know (a unit of a later or earlier catalogue):
            // skipped in play, kept in the record, so that the unit comes back with a
            // catalogue that knows it. Placing a unit here replaces it.
            Slots[i]->Vacate();
            continue;
        }
        SpawnUnitToSlot(unitRef, int(i));
    }
}

void PlayerBase::SpawnUnitToSlot(Unit* unitRef, int slotNumber) {
    if (!unitRef || slotNumber < 0 || size_t(slotNumber) >= Slots.size())
        return;
    Slot* slot = Slots[size_t(slotNumber)];
    Unit* unit = engine::Spawn<Unit>(unitRef, slot->transform().position(), engine::math::Identity());
    unit->TeamBase = this;
    unit->team = Team::Player;
    slot->SetUnit(unit);
    UnitList.push_back(unit);
    if (UnitSpawnedChannel)
        UnitSpawnedChannel->RaiseEvent(unit);
}

bool PlayerBase::AddUnit(std::string_view unitID) {
    Unit* unitRef = UnitDatabase::Instance()->GetUnitReference(unitID);
    if (!unitRef)
        return false;
    for (size_t i = 0; i < Slots.size(); ++i) {
        Slot* slot = Slots[i];
        if (!slot->IsActive || !slot->IsEmpty())
            continue;
        if (VFXManager* vfx = VFXManager::Instance())
            vfx->Circle(slot->transform().position());
        SpawnUnitToSlot(unitRef, int(i));
        return true;
    }
    return false;
}

void PlayerBase::RemoveUnit(Unit* unit) {
    if (!unit)
        return;
    const auto it = std::find(UnitList.begin(), UnitList.end(), unit);
    if (it != UnitList.end())
        UnitList.erase(it);
    engine::Despawn(unit->gameObject());
}

void PlayerBase::OnUnitSelected(Unit* unit) {
    if (!unit) {
        for (Slot* slot : Slots)
            slot->SetDefault();
        return;
    }
    for (Slot* slot : Slots) {
        const Unit* occupant = slot->Unit();
        if (occupant && occupant != unit && occupant->ID() == unit->ID())
            slot->SetMergeColor();
    }
}
