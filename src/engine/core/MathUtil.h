#pragma once

// Vector and rotation conventions of the engine: Y up, +Z forward, +X right, degrees,
// Euler angles applied Z, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

namespace math {

inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};

inline Quat Identity() {
    return Quat(1.f, 0.f, 0.f, 0.f);
}

// Lengths of 1e-5 or less normalise to zero rather than exploding.
Vec3 Normalize(Vec3 v);
float Magnitude(Vec3 v);
float Distance(Vec3 a, Vec3 b);
// Unsigned angle in degrees; 0 when either vector is (nearly) zero.
float Angle(Vec3 from, Vec3 to);

// Rotation turning +Z to `forward` with +Y as close to `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
Quat Euler(Vec3 degrees);
Quat Euler(float x, float y, float z);
Vec3 EulerAngles(Quat q);
Quat AngleAxis(float degrees, Vec3 axis);
// Factor clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
float QuatAngle(Quat a, Quat b);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float DeltaAngle(float current, float target);

} // namespace math
} // namespace engine
