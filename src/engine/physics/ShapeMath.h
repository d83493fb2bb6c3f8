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
    // Derived from the pose by Place(), so that queries need no quaternion work.
    glm::mat3 basis{1.f};              // columns: the local axes in world space
    Vec3 segmentA{0.f}, segmentB{0.f}; // capsule core end points
};

// Sets the pose and what is derived from it; call it after changing the dimensions too.
void Place(Geometry& g, Vec3 position, Quat rotation);

struct Hit {
    float distance = 0.f;
    Vec3 point{0.f};
    Vec3 normal{0.f};
};

Aabb Bounds(const Geometry& g);
// Grown by a hair, so bounds tests never reject what the exact shape test would accept.
inline Aabb Padded(const Aabb& b) {
    const Vec3 pad = (b.max - b.min) * 1e-4f + Vec3(1e-4f);
    return {b.min - pad, b.max + pad};
}
bool Contains(const Geometry& g, Vec3 point);
// `direction` is unit length. A ray that starts inside the shape does not hit it.
std::optional<Hit> RayCast(const Geometry& g, Vec3 origin, Vec3 direction, float maxDistance);
// Touching counts as overlapping.
bool OverlapsSphere(const Geometry& g, Vec3 center, float radius);

// The two bounds tests below run for every collider a query passes over: inline, no branches.
inline bool AabbOverlapsSphere(const Aabb& box, Vec3 c, float r) {
    const Vec3 m = c - glm::clamp(c, box.min, box.max);
    return glm::dot(m, m) <= r * r;
}

// Whether the segment origin + t·dir, t in [0, maxDistance], touches the box. `invDir` is
// 1/dir per axis, infinite for a zero component; a ray lying exactly in a face plane of the
// box may be missed, so callers test against slightly padded bounds (Padded).
inline bool RayHitsAabb(const Aabb& box, Vec3 origin, Vec3 invDir, float maxDistance) {
    const Vec3 t1 = (box.min - origin) * invDir;
    const Vec3 t2 = (box.max - origin) * invDir;
    float tmin = 0.f, tmax = maxDistance;
    for (int i = 0; i < 3; ++i) {
        const float lo = t1[i] < t2[i] ? t1[i] : t2[i];
        const float hi = t1[i] < t2[i] ? t2[i] : t1[i];
        tmin = lo > tmin ? lo : tmin;
        tmax = hi < tmax ? hi : tmax;
    }
    return tmin <= tmax;
}

} // namespace engine::shape
