/*
 * Turns each collider's own dimensions and the object's scale into world-size shape dimensions.
 * Absolute values keep mirrored scales and negative sizes from giving negative extents. The pose
 * is left alone, so shape::Place() has to follow before the shape is queried.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void BoxCollider::FillShape(shape::Geometry& out, Vec3 scale) const {
    out.kind = shape::Geometry::Kind::Box;
    out.halfExtents = glm::abs(m_size * scale) * 0.5f;
}

void SphereCollider::FillShape(shape::Geometry& out, Vec3 scale) const {
    const Vec3 s = glm::abs(scale);
    out.kind = shape::Geometry::Kind::Sphere;
    out.radius = std::fabs(m_radius) * std::max({s.x, s.y, s.z});
}

void CapsuleCollider::FillShape(shape::Geometry& out, Vec3 scale) const {
    const Vec3 s = glm::abs(scale);
    const int axis = std::clamp(int(m_direction), 0, 2);
    // The larger of the two scales across the axis keeps the cross-section round; for axis 1 these
    // are Z and X.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    out.kind = shape::Geometry::Kind::Capsule;
    out.axis = axis;
    out.radius = std::fabs(m_radius) * across;
    // The height includes both caps: height 2 and radius 0.5 leave a half segment of 0.5. A height
    // below the diameter gives 0, a plain sphere.
    out.halfSegment = std::max(0.f, std::fabs(m_height) * s[axis] * 0.5f - out.radius);
}

} // namespace engine
