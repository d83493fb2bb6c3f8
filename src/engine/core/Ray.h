#pragma once

#include "engine/core/MathUtil.h"

namespace engine {

// A half-line in world space; the direction is kept normalised (zero for a degenerate one).
struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};

    Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(math::Normalize(d)) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
