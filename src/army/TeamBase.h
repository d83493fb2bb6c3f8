#pragma once

#include "engine/core/Component.h"
#include "foundation/Team.h"

#include <vector>

class Unit;

// The living units of one side: switched on and off for a fight, cleared between levels,
// wiped out when the side's flag falls. The units themselves belong to the object pool.
class TeamBase : public engine::Component {
public:
    // In the order they were added.
    std::vector<Unit*> UnitList;
    // No operation reads it.
    Team team = Team::Enemy;

    TeamBase() {
        UnitList.reserve(32);
        m_clearing.reserve(32);
    }

    int TotalUnitCoint() const { return int(UnitList.size()); }

    // A unit of this side died.
    virtual void UnitDead(Unit* unit);
    // A unit of this side lost health.
    virtual void UnitTakeDamage(Unit* unit, int damage);

    // Enables (fight) or disables (stand inert) every unit.
    void Fight(bool state);
    // Every unit back to the pool without death effects; the list is emptied.
    void Clear();
    // Kills every unit, last first, each with a hit of its remaining health.
    void FlagCaptured();

private:
    std::vector<Unit*> m_clearing;
};
