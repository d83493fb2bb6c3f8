#pragma once

#include "engine/core/MathUtil.h"

namespace engine {
class Transform;
} // namespace engine

class TransformExtentions {
public:
    // Unit direction from the transform to `destination` on the ground plane (y dropped);
    // zero when the destination is (nearly) straight above or below.
    static engine::Vec3 DirectionToIgnoreY(const engine::Transform& transform, engine::Vec3 destination);
};
