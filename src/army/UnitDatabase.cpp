/*
 * Resolves unit ids and merge steps by scanning the catalogue, and keeps the player's unlock
 * levels in the current progress record. The kind of a unit is decided by its class, Drone or
 * Tank, and each kind has its own level. A merge lookup passes its result through UpdateUnLocks
 * before returning it, so merely asking for the result can change the record and raise the
 * channel. The unlock methods need GameData::current to be set.
 */
#include "army/UnitDatabase.h"

#include "army/UnitIdentitySO.h"
#include "combat/Drone.h"
#include "combat/Tank.h"
#include "foundation/EventChannels.h"
#include "game/save/GameData.h"

using Velmo::Data::GameData;

// Throws std::out_of_range when the catalogue has no such entry.
const std::string& UnitDatabase::PLAYER_TANK_01_ID() const {
    return units.at(0)->id;
}

const std::string& UnitDatabase::PLAYER_DRONE_01_ID() const {
    return units.at(1)->id;
}

Unit* UnitDatabase::GetUnitReference(std::string_view unitID) const {
    for (const UnitIdentitySO* entry : units)
        if (entry->id == unitID)
            return entry->UnitPf;
    return nullptr;
}

Unit* UnitDatabase::GetNextUnitReference(const Unit* unit) {
    if (!unit)
        return nullptr;
    const std::string& id = unit->ID();
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        // An entry with the right id but no next unit is passed over, and the search goes on
        // towards the front.
        if ((*it)->id == id && (*it)->NextUnitPf) {
            UpdateUnLocks((*it)->NextUnitPf);
            return (*it)->NextUnitPf;
        }
    }
    return nullptr;
}

void UnitDatabase::UpdateUnLocks(Unit* unit) {
    if (!unit)
        return;
    GameData& record = *GameData::current;
    if (dynamic_cast<const Drone*>(unit)) {
        if (record.MaxUnLockedDroneLevel < unit->Level()) {
            // Written before the event, so a listener asking IsUnitUnLocked already gets true.
            // With a record of 2, a level 3 unit raises it to 3 and announces it; a second level 3
            // unit does nothing.
            record.MaxUnLockedDroneLevel = unit->Level();
            if (UnitUnLockedChannel)
                UnitUnLockedChannel->RaiseEvent(unit);
        }
        return;
    }
    if (dynamic_cast<const Tank*>(unit) && record.MaxUnLockedTankLevel < unit->Level()) {
        record.MaxUnLockedTankLevel = unit->Level();
        if (UnitUnLockedChannel)
            UnitUnLockedChannel->RaiseEvent(unit);
    }
}

bool UnitDatabase::IsUnitUnLocked(const Unit* unit) const {
    if (!unit)
        return false;
    const GameData& record = *GameData::current;
    if (dynamic_cast<const Drone*>(unit))
        return unit->Level() <= record.MaxUnLockedDroneLevel;
    if (dynamic_cast<const Tank*>(unit))
        return unit->Level() <= record.MaxUnLockedTankLevel;
    return false;
}
