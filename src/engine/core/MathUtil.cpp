/*
 * Vector, rotation and interpolation helpers over glm, taking and returning angles in degrees.
 * Values are clamped before acos and asin, because rounding slightly past 1 would otherwise give
 * NaN.
 */
#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

float Magnitude(Vec3 v) {
    return std::sqrt(glm::dot(v, v));
}

Vec3 Normalize(Vec3 v) {
    const float len = Magnitude(v);
    return len > 1e-5f ? v / len : Vec3(0.f);
}

float Distance(Vec3 a, Vec3 b) {
    return Magnitude(a - b);
}

float Angle(Vec3 from, Vec3 to) {
    // Multiplied in double: two vectors of length 1e10 give 1e40, beyond the range of float.
    const double denom = std::sqrt(double(glm::dot(from, from)) * double(glm::dot(to, to)));
    if (denom < 1e-15)
        return 0.f;
    const double c = std::clamp(double(glm::dot(from, to)) / denom, -1.0, 1.0);
    return float(std::acos(c) * 57.29577951308232);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = Normalize(forward);
    if (f == Vec3(0.f))
        return Identity();
    // The operand order matters: up (+Y) cross forward (+Z) gives right (+X), and swapping them
    // would mirror the basis.
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Up parallel to forward: pick any perpendicular so the result stays finite.
        const Vec3 alt = std::fabs(f.y) < 0.99f ? kUp : kForward;
        r = glm::cross(alt, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat AngleAxis(float degrees, Vec3 axis) {
    // The axis may have any length except zero, which cannot be normalised.
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat Euler(float x, float y, float z) {
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}
Quat Euler(Vec3 d) {
    return Euler(d.x, d.y, d.z);
}

Vec3 EulerAngles(Quat q) {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(q);
    // Matrices are indexed column first, and for this rotation order m[2][1] is -sin(x).
    const float sx = std::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx), y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90 the Y and Z turns share an axis, so the whole turn is given to y and z is
        // fixed at 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    auto wrap = [](float deg) {
        // fmod keeps the sign, so -90 stays -90 and then becomes 270.
        deg = std::fmod(deg, 360.f);
        return deg < 0.f ? deg + 360.f : deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

Quat Slerp(Quat a, Quat b, float t) {
    return glm::slerp(a, b, std::clamp(t, 0.f, 1.f));
}

float QuatAngle(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.f);
    // The dot product is the cosine of half the angle. Angles below about 0.16 degrees return
    // exactly 0, which RotateTowards tests for before dividing.
    return d > 1.f - 1e-6f ? 0.f : glm::degrees(std::acos(d) * 2.f);
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = QuatAngle(from, to);
    if (angle == 0.f)
        return to;
    // With 90 degrees to go and a limit of 30, the factor is 1/3; the cap at 1 prevents overshoot.
    return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.f;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = Magnitude(d);
    // The zero test also covers a negative maxDelta, where the division below would be 0/0.
    if (len <= maxDelta || len == 0.f)
        return target;
    return current + d / len * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// Shortest signed turn, within [-180, 180]: from 350 to 10 the difference is -340, which becomes
// 20.
float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.f);
    if (d > 180.f)
        d -= 360.f;
    if (d < -180.f)
        d += 360.f;
    return d;
}

} // namespace engine::math
