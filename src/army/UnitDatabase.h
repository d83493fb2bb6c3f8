#pragma once

#include "foundation/SceneSingleton.h"

#include <string>
#include <string_view>
#include <vector>

class Unit;
class UnitIdentitySO;
class UnitEventChannelSO;

// The unit catalogue, player and enemy entries alike, and the player's unlock record (the
// highest tank and drone levels ever made, kept in the progress record). Looking up a
// merge result is the one moment the record grows.
class UnitDatabase : public SceneSingleton<UnitDatabase> {
public:
    // Entry 0 is the buyable level-1 tank, entry 1 the buyable level-1 drone; ids unique.
    std::vector<const UnitIdentitySO*> units;
    // Raised with the catalogue template of a level that has just been unlocked.
    UnitEventChannelSO* UnitUnLockedChannel = nullptr;

    const std::string& PLAYER_TANK_01_ID() const;
    const std::string& PLAYER_DRONE_01_ID() const;

    // The template of the first entry with this id, or null.
    Unit* GetUnitReference(std::string_view unitID) const;
    // The merge result for `unit` (the last entry with its id that has a next level), and
    // records it as unlocked. Null for a top-level unit; the record is then untouched.
    Unit* GetNextUnitReference(const Unit* unit);
    // Raises the unlock record of the unit's kind to its level if that is higher, and
    // announces it.
    void UpdateUnLocks(Unit* unit);
    // Whether the player has made a unit of this kind and level.
    bool IsUnitUnLocked(const Unit* unit) const;
};
