#pragma once

#include "foundation/BaseSO.h"

#include <cstdint>

// One projectile type, shared by every projectile of that type.
class ProjectileDataSO : public BaseSO {
public:
    // World units per second along the projectile's forward direction.
    float movementSpeed = 0.f;
    // Seconds of flight after which a projectile that hit nothing goes back to the pool.
    float autoRemoveCountdown = 0.f;
    // Layers the projectile can hit.
    std::uint32_t layerMask = 0;
};
