#pragma once

// Conversions between the engine's vectors and Bullet's; include only from .cpp files.
#include "engine/core/MathUtil.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace engine::bt {

inline btVector3 From(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion From(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform From(Vec3 position, Quat rotation) {
    return btTransform(From(rotation), From(position));
}
inline Vec3 To(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat To(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

} // namespace engine::bt
