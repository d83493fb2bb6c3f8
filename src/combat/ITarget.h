#pragma once

#include "engine/core/MathUtil.h"

namespace engine {
class Transform;
}

// Anything a projectile or a unit's search may hit.
class ITarget {
public:
    virtual ~ITarget() = default;
    // True while the target can still be attacked.
    virtual bool IsAlive() const = 0;
    // World point to aim at.
    virtual engine::Vec3 Position() const = 0;
    // The object a line-of-fire ray must hit for the target to count as in the line of fire.
    virtual engine::Transform& Transform() const = 0;
    virtual void TakeDamage(int damage) = 0;
};
