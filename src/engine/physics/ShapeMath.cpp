/*
 * Answers bounds, containment, ray and sphere-overlap queries for boxes, spheres and capsules.
 * Place() must run first, because the queries read the basis and capsule end points it derives.
 * Box tests move the point or ray into local space, where the box is axis-aligned; capsule tests
 * mostly reduce to the distance from the core segment. RayCast() turns away origins inside the
 * shape before it picks a helper, and the helpers rely on that and on a unit direction.
 */
#include "engine/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::shape {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

Vec3 AxisVector(int axis) {
    Vec3 v(0.f);
    // An axis outside 0 to 2 is pulled to the nearest valid one, so the index stays inside the
    // vector.
    v[std::clamp(axis, 0, 2)] = 1.f;
    return v;
}

// End points of a capsule's core segment.
void Segment(const Geometry& g, Vec3& a, Vec3& b) {
    a = g.segmentA;
    b = g.segmentB;
}

// The basis columns are perpendicular unit vectors, so three dot products undo the rotation
// without a matrix inverse. This holds only for a unit rotation.
Vec3 ToLocal(const Geometry& g, Vec3 world) {
    const Vec3 d = world - g.position;
    return {glm::dot(g.basis[0], d), glm::dot(g.basis[1], d), glm::dot(g.basis[2], d)};
}

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A capsule with no core length has a equal to b. Returning here avoids dividing by zero and
    // makes it behave as a sphere.
    if (len2 <= 0.f)
        return a;
    // Clamping keeps the result between the ends. For a = (0, 0, 0), b = (0, 2, 0) and p = (1, 3,
    // 0), t is 6 / 4 = 1.5, cut to 1, which gives b.
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
    return a + ab * t;
}

// Nearest t >= 0 where the ray enters the sphere; the origin is known to be outside.
std::optional<float> RaySphere(Vec3 o, Vec3 d, Vec3 c, float r) {
    // Solves t² + 2bt + cc = 0, where the unit direction makes the first coefficient 1. From (-5,
    // 0, 0) along +X to a unit sphere at the origin: b = -5, cc = 24, disc = 1, so t = 5 - 1 = 4.
    const Vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    // Outside the sphere and heading away from its centre, so both roots lie behind the origin.
    if (cc > 0.f && b > 0.f)
        return std::nullopt;
    const float disc = b * b - cc;
    if (disc < 0.f)
        return std::nullopt;
    return std::max(0.f, -b - std::sqrt(disc));
}

// Clips the ray against the three pairs of faces in local space and keeps the span [tmin, tmax]
// that lies within all of them. The last axis to raise tmin is the face the ray enters through.
std::optional<Hit> RayBox(const Geometry& g, Vec3 o, Vec3 d, float maxDistance) {
    const Vec3 lo = ToLocal(g, o);
    const Vec3 ld(glm::dot(g.basis[0], d), glm::dot(g.basis[1], d), glm::dot(g.basis[2], d));
    const Vec3 h = g.halfExtents;
    float tmin = 0.f, tmax = maxDistance;
    int enterAxis = -1;
    float enterSign = 0.f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces is between them for its whole length or not at all,
        // and dividing by its component would blow up.
        if (std::fabs(ld[i]) < 1e-12f) {
            if (lo[i] < -h[i] || lo[i] > h[i])
                return std::nullopt;
            continue;
        }
        const float inv_d = 1.f / ld[i];
        float t1 = (-h[i] - lo[i]) * inv_d;
        float t2 = (h[i] - lo[i]) * inv_d;
        float sign = -1.f; // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.f;
        }
        // With half extents of 1, a local origin of (-3, 0, 0) and direction +X, t1 = 2 and t2 =
        // 4, so the ray enters at 2 through the -X face.
        if (t1 > tmin) {
            tmin = t1;
            enterAxis = i;
            enterSign = sign;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax)
            return std::nullopt;
    }
    if (enterAxis < 0)
        return std::nullopt; // started inside (callers filter this case first)
    Vec3 n(0.f);
    n[enterAxis] = enterSign;
    return Hit{tmin, o + d * tmin, g.basis * n};
}

// Takes the nearest of three candidates: the cylinder's side and a sphere at each end of the core.
std::optional<Hit> RayCapsule(const Geometry& g, Vec3 o, Vec3 d, float maxDistance) {
    Vec3 a, b;
    Segment(g, a, b);
    const float r = g.radius;
    float best = kInf;
    // Side of the cylinder around the segment.
    const Vec3 ab = b - a;
    const float abLen2 = glm::dot(ab, ab);
    if (abLen2 > 0.f) {
        const Vec3 axis = ab / std::sqrt(abLen2);
        const Vec3 m = o - a;
        // Dropping the parts along the axis turns the side test into a ray against a circle of
        // radius r.
        const Vec3 dPerp = d - axis * glm::dot(d, axis);
        const Vec3 mPerp = m - axis * glm::dot(m, axis);
        const float qa = glm::dot(dPerp, dPerp);
        // A ray running along the axis cannot cross the side, so only the end spheres can stop it.
        if (qa > 1e-12f) {
            const float qb = glm::dot(mPerp, dPerp);
            const float qc = glm::dot(mPerp, mPerp) - r * r;
            const float disc = qb * qb - qa * qc;
            if (disc >= 0.f) {
                const float t = (-qb - std::sqrt(disc)) / qa;
                const float along = glm::dot(m + d * t, axis);
                // The cylinder solved above is endless, so the hit counts only between the core's
                // ends. An origin within its radius but past an end has a negative near root and
                // can enter only through a cap.
                if (t >= 0.f && along >= 0.f && along * along <= abLen2)
                    best = t;
            }
        }
    }
    // Whole spheres are tested, since their inner halves lie inside the capsule and cannot be
    // reached before its outer surface.
    for (Vec3 c : {a, b})
        if (auto t = RaySphere(o, d, c, r); t && *t < best)
            best = *t;
    if (!(best <= maxDistance))
        return std::nullopt;
    const Vec3 p = o + d * best;
    // The direction away from the nearest core point is the normal on both side and caps.
    return Hit{best, p, math::Normalize(p - ClosestOnSegment(a, b, p))};
}

} // namespace

void Place(Geometry& g, Vec3 position, Quat rotation) {
    g.position = position;
    g.rotation = rotation;
    g.basis = glm::mat3_cast(rotation);
    // Runs from the centre to one end of the core. A Y capsule with halfSegment 1, turned 90°
    // about Z, gives (-1, 0, 0), so segmentA lies at +X and segmentB at -X.
    const Vec3 d = g.basis * AxisVector(g.axis) * g.halfSegment;
    g.segmentA = position - d;
    g.segmentB = position + d;
}

Aabb Bounds(const Geometry& g) {
    Vec3 ext;
    switch (g.kind) {
    case Geometry::Kind::Box: {
        const glm::mat3& m = g.basis;
        // Adds up how far each rotated half extent reaches along world axis i. A box with half
        // extents of 1 turned 45° about Y reaches 0.707 + 0.707 = 1.414 on X and stays 1 on Y.
        for (int i = 0; i < 3; ++i)
            ext[i] = std::fabs(m[0][i]) * g.halfExtents.x + std::fabs(m[1][i]) * g.halfExtents.y +
                     std::fabs(m[2][i]) * g.halfExtents.z;
        break;
    }
    case Geometry::Kind::Sphere:
        ext = Vec3(g.radius);
        break;
    case Geometry::Kind::Capsule: {
        // The core is centred on the position, so one end gives the reach on both sides.
        ext = glm::abs(g.segmentB - g.position) + Vec3(g.radius);
        break;
    }
    }
    return {g.position - ext, g.position + ext};
}

// Points on the surface count as inside, so a ray that starts exactly there gets no hit from
// RayCast().
bool Contains(const Geometry& g, Vec3 p) {
    switch (g.kind) {
    case Geometry::Kind::Box: {
        const Vec3 l = ToLocal(g, p);
        return std::fabs(l.x) <= g.halfExtents.x && std::fabs(l.y) <= g.halfExtents.y &&
               std::fabs(l.z) <= g.halfExtents.z;
    }
    case Geometry::Kind::Sphere: {
        const Vec3 m = p - g.position;
        return glm::dot(m, m) <= g.radius * g.radius;
    }
    case Geometry::Kind::Capsule: {
        Vec3 a, b;
        Segment(g, a, b);
        const Vec3 m = p - ClosestOnSegment(a, b, p);
        return glm::dot(m, m) <= g.radius * g.radius;
    }
    }
    return false;
}

std::optional<Hit> RayCast(const Geometry& g, Vec3 origin, Vec3 direction, float maxDistance) {
    if (Contains(g, origin))
        return std::nullopt;
    switch (g.kind) {
    case Geometry::Kind::Box:
        return RayBox(g, origin, direction, maxDistance);
    case Geometry::Kind::Sphere: {
        const auto t = RaySphere(origin, direction, g.position, g.radius);
        if (!t || !(*t <= maxDistance))
            return std::nullopt;
        const Vec3 p = origin + direction * *t;
        return Hit{*t, p, math::Normalize(p - g.position)};
    }
    case Geometry::Kind::Capsule:
        return RayCapsule(g, origin, direction, maxDistance);
    }
    return std::nullopt;
}

bool OverlapsSphere(const Geometry& g, Vec3 c, float r) {
    switch (g.kind) {
    case Geometry::Kind::Box: {
        const Vec3 l = ToLocal(g, c);
        // The nearest point of the box to the centre; a centre inside maps to itself and gives
        // distance zero. With half extents of 1, a sphere of radius 2 at (3, 0, 0) gives 4 <= 4
        // and touches.
        const Vec3 closest = glm::clamp(l, -g.halfExtents, g.halfExtents);
        const Vec3 m = l - closest;
        return glm::dot(m, m) <= r * r;
    }
    case Geometry::Kind::Sphere: {
        const Vec3 m = c - g.position;
        const float rr = r + g.radius;
        return glm::dot(m, m) <= rr * rr;
    }
    case Geometry::Kind::Capsule: {
        Vec3 a, b;
        Segment(g, a, b);
        const Vec3 m = c - ClosestOnSegment(a, b, c);
        // Adding the two radii leaves only a point to test against a fatter capsule.
        const float rr = r + g.radius;
        return glm::dot(m, m) <= rr * rr;
    }
    }
    return false;
}

} // namespace engine::shape
