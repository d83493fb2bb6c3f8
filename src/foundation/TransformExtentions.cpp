/*
 * Flattens an offset onto the ground plane, then normalises it.
 */
#include "foundation/TransformExtentions.h"

#include "engine/core/Transform.h"

#include <glm/geometric.hpp>

engine::Vec3 TransformExtentions::DirectionToIgnoreY(const engine::Transform& transform,
                                                     engine::Vec3 destination) {
    engine::Vec3 d = destination - transform.position();
    d.y = 0.f;
    const float length = glm::length(d);
    // Dividing by a near-zero length would give NaN or a direction made of rounding noise.
    return length > 0.00001f ? d / length : engine::Vec3(0.f);
}
