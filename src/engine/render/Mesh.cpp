/*
 * Generates flat-shaded triangle lists from simple solids. The shape methods work out corners in
 * local space and pass them, directly or through QuadFace, to Triangle, which applies the current
 * transform and appends three vertices. Take hands over the accumulated vertices and resets the
 * builder for the next mesh.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace engine::render {

void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 color, float swayA, float swayB, float swayC) {
    const Vec3 wa = Vec3(transform * Vec4(a, 1.f));
    const Vec3 wb = Vec3(transform * Vec4(b, 1.f));
    const Vec3 wc = Vec3(transform * Vec4(c, 1.f));
    // The normal comes from the transformed corners, so turns and uneven scales need no separate
    // normal matrix. A mirroring transform would reverse it.
    Vec3 n = glm::cross(wb - wa, wc - wa);
    const float len = glm::length(n);
    // A triangle with almost no area has no usable direction; pointing up avoids dividing by zero.
    n = len > 1e-12f ? n / len : Vec3(0.f, 1.f, 0.f);
    m_vertices.push_back({wa, n, color, swayA});
    m_vertices.push_back({wb, n, color, swayB});
    m_vertices.push_back({wc, n, color, swayC});
}

void MeshBuilder::QuadFace(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 color) {
    // Corners must run around the edge in order, since both triangles share the diagonal from a to
    // c.
    Triangle(a, b, c, color);
    Triangle(a, c, d, color);
}

void MeshBuilder::TaperedBox(Vec3 center, Vec3 size, Vec2 topScale, Vec3 color) {
    const Vec3 h = size * 0.5f;
    const float tx = h.x * topScale.x, tz = h.z * topScale.y;
    const Vec3 b0 = center + Vec3(-h.x, -h.y, -h.z), b1 = center + Vec3(h.x, -h.y, -h.z);
    const Vec3 b2 = center + Vec3(h.x, -h.y, h.z), b3 = center + Vec3(-h.x, -h.y, h.z);
    const Vec3 t0 = center + Vec3(-tx, h.y, -tz), t1 = center + Vec3(tx, h.y, -tz);
    const Vec3 t2 = center + Vec3(tx, h.y, tz), t3 = center + Vec3(-tx, h.y, tz);
    // Outward windings (counter-clockwise seen from outside).
    QuadFace(t0, t3, t2, t1, color);        // top
    QuadFace(b0, b1, b2, b3, color * 0.6f); // bottom
    QuadFace(b3, b2, t2, t3, color);        // front (+Z)
    QuadFace(b1, b0, t0, t1, color);        // back
    QuadFace(b2, b1, t1, t2, color);        // right (+X)
    QuadFace(b0, b3, t3, t0, color);        // left
}

void MeshBuilder::Box(Vec3 center, Vec3 size, Vec3 color) {
    TaperedBox(center, size, {1.f, 1.f}, color);
}

void MeshBuilder::Cylinder(Vec3 base, float radius, float height, int sides, Vec3 color, float topRadius,
                           bool bottomCap) {
    // A negative topRadius means straight sides, while 0 makes a cone whose cap triangles are
    // still added with zero area.
    const float rt = topRadius < 0.f ? radius : topRadius;
    const Vec3 top = base + Vec3(0.f, height, 0.f);
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.f * std::numbers::pi_v<float> * float(i) / float(sides);
        const float a1 = 2.f * std::numbers::pi_v<float> * float(i + 1) / float(sides);
        const Vec3 d0(std::cos(a0), 0.f, std::sin(a0)), d1(std::cos(a1), 0.f, std::sin(a1));
        QuadFace(base + d1 * radius, base + d0 * radius, top + d0 * rt, top + d1 * rt, color);
        // A side costs 9 vertices, or 12 with the bottom cap; zero sides add nothing.
        Triangle(top, top + d1 * rt, top + d0 * rt, color);
        if (bottomCap)
            Triangle(base, base + d0 * radius, base + d1 * radius, color * 0.6f);
    }
}

void MeshBuilder::CylinderZ(Vec3 start, float radius, float length, int sides, Vec3 color) {
    const glm::mat4 saved = transform;
    // Local +Y turned onto +Z: a quarter turn about X.
    const glm::mat4 turn(Vec4(1, 0, 0, 0), Vec4(0, 0, 1, 0), Vec4(0, -1, 0, 0), Vec4(start, 1));
    // The turn applies before the caller's transform, so local (0, length, 0) lands at start + (0,
    // 0, length) and is then placed like other parts.
    transform = saved * turn;
    // Barrels and wheels turned onto their side: both ends can show.
    Cylinder(Vec3(0.f), radius, length, sides, color, -1.f, true);
    transform = saved;
}

void MeshBuilder::QuadXZ(Vec3 center, Vec2 size, Vec3 color) {
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    // This corner order makes the normal point to +Y.
    QuadFace(center + Vec3(-hx, 0, -hz), center + Vec3(-hx, 0, hz), center + Vec3(hx, 0, hz),
             center + Vec3(hx, 0, -hz), color);
}

void MeshBuilder::RingXY(float inner, float outer, int segments, Vec3 color) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.f * std::numbers::pi_v<float> * float(i) / float(segments);
        const float a1 = 2.f * std::numbers::pi_v<float> * float(i + 1) / float(segments);
        const Vec3 d0(std::cos(a0), std::sin(a0), 0.f), d1(std::cos(a1), std::sin(a1), 0.f);
        // Wound so that the normal points to -Z.
        QuadFace(d0 * inner, d1 * inner, d1 * outer, d0 * outer, color);
    }
}

Mesh MeshBuilder::Take(std::string name, float shadowRadius) {
    Mesh m;
    m.name = std::move(name);
    m.vertices = std::move(m_vertices);
    m.shadowRadius = shadowRadius;
    // A moved-from vector has unspecified contents, so it is cleared before reuse.
    m_vertices.clear();
    transform = glm::mat4(1.f);
    return m;
}

} // namespace engine::render
