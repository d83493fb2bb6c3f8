#pragma once

#include "foundation/BaseSO.h"
#include "foundation/FXType.h"
#include "foundation/RandomRangeFloat.h"

#include <cstdint>
#include <string>

// The stats of one catalogue entry. Defaults are those of a newly created asset; the
// designer data sets every field.
class UnitDataSO : public BaseSO {
public:
    // Shown in the unit list.
    std::string UnitName;
    // 1 for the buyable units; compared with the unlock record.
    std::int32_t Level = 0;
    // Health at spawn and on every enable.
    std::int32_t MaxHealth = 100;
    // Carried by each projectile the unit fires.
    std::int32_t Damage = 10;
    // Target search radius; the range circle shown while dragging has twice this diameter.
    float attackRange = 2.f;
    float moveSpeed = 1.f;
    // Turning speed of body and turret.
    float rotateSpeed = 2.f;
    // Seconds between two shots, drawn anew after every shot.
    RandomRangeFloat attack;
    // Size class of the shot sound, explosion effect and explosion sound.
    ::FXType FXType = ::FXType::Small;
};
