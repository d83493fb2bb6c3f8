#pragma once

#include "engine/core/MathUtil.h"

#include <optional>

namespace engine::shape {

// Axis-aligned box in world space.
struct Aabb {
    Vec3 min{0.f};
    Vec3 max{0.f};
};

// A collider's shape placed in the world, scale already applied.
struct Geometry {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;     // sphere, capsule
    float halfSegment = 0.f; // capsule: half the length of the core segment (caps excluded)
    int axis = 1;            // capsule: local axis of the segment, 0 = X, 1 = Y, 2 = Z
};

struct Hit {
    float distance = 0.f;
    Vec3 point{0.f};
    Vec3 normal{0.f};
};

Aabb Bounds(const Geometry& g);
bool Contains(const Geometry& g, Vec3 point);
// `direction` is unit length. A ray that starts inside the shape does not hit it.
std::optional<Hit> RayCast(const Geometry& g, Vec3 origin, Vec3 direction, float maxDistance);
// Touching counts as overlapping.
bool OverlapsSphere(const Geometry& g, Vec3 center, float radius);
bool AabbOverlapsSphere(const Aabb& box, Vec3 center, float radius);
// Whether the segment origin + t·dir, t in [0, maxDistance], can touch the box. `invDir` is
// 1/dir per axis (infinite for a zero component).
bool RayHitsAabb(const Aabb& box, Vec3 origin, Vec3 invDir, float maxDistance);

} // namespace engine::shape
