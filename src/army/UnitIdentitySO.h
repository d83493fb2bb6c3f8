#pragma once

#include "foundation/BaseSO.h"

#include <cstdint>
#include <string>

class Unit;
class UnitDataSO;
class ProjectileBehaviour;

// One catalogue entry: the id that saves and stage layouts store, and everything looked up
// from it. The template's own Identity points back here, so every spawned unit knows its
// entry.
class UnitIdentitySO : public BaseSO {
public:
    // Compared exactly (case-sensitive, ordinal).
    std::string id;
    // Picture for the shop list and the unlock and removal pop-ups.
    std::string Icon;
    // What the object pool spawns for this entry.
    Unit* UnitPf = nullptr;
    // Layers on which the unit searches and aims at targets.
    std::uint32_t TargetLayer = 0;
    const UnitDataSO* Data = nullptr;
    // What the unit fires.
    ProjectileBehaviour* projectile = nullptr;
    // The unit two of these merge into; null at the top level.
    Unit* NextUnitPf = nullptr;

    const std::string& ID() const { return id; }
};
