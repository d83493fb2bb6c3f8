#include "presentation/models/ModelParts.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>

namespace models {

using engine::Vec2;
using engine::Vec3;
using engine::render::Mesh;
using engine::render::MeshBuilder;

Mesh Projectile() {
    // Unit length along +Z; the material's style scales it.
    MeshBuilder m;
    m.CylinderZ({0.f, 0.f, -0.5f}, 0.5f, 0.75f, 6, Vec3(1.f));
    m.transform = glm::translate(glm::mat4(1.f), {0.f, 0.f, 0.25f}) *
                  glm::rotate(glm::mat4(1.f), glm::radians(90.f), {1.f, 0.f, 0.f});
    m.Cylinder({0.f, 0.f, 0.f}, 0.5f, 0.25f, 6, Vec3(1.f), 0.05f);
    return m.Take("projectile");
}

Mesh Ground(const ModelStyle& s, Vec3 size) {
    MeshBuilder m;
    // The field's top is y = 0; stripes across it help the eye judge depth.
    // Each stripe is cut into tiles: the fog is worked out at their corners.
    const int stripes = 8, tiles = 6;
    for (int i = 0; i < stripes; ++i) {
        const float z0 = -0.5f * size.z + size.z * float(i) / float(stripes);
        for (int j = 0; j < tiles; ++j) {
            const float x0 = -0.5f * size.x + size.x * float(j) / float(tiles);
            m.QuadXZ({x0 + 0.5f * size.x / float(tiles), 0.f, z0 + 0.5f * size.z / float(stripes)},
                     {size.x / float(tiles), size.z / float(stripes)},
                     i % 2 ? s.fieldColor : s.fieldStripeColor);
        }
    }
    // A low kerb around the field.
    const float k = 0.12f;
    for (float side : {-1.f, 1.f}) {
        m.Box({side * (0.5f * size.x + 0.5f * k), 0.02f, 0.f}, {k, 0.1f, size.z + 2.f * k},
              s.fieldBorderColor);
        m.Box({0.f, 0.02f, side * (0.5f * size.z + 0.5f * k)}, {size.x, 0.1f, k}, s.fieldBorderColor);
    }
    // The field's centre line, where the two halves meet.
    m.QuadXZ({0.f, 0.003f, 0.f}, {size.x, 0.04f}, s.fieldBorderColor * 1.15f);
    return m.Take("ground");
}

Mesh Terrain(const ModelStyle& s) {
    // Tiles small enough for the per-corner fog, finer near the field.
    MeshBuilder m;
    const float edges[] = {-120.f, -60.f, -30.f, -20.f, -14.f, -10.f, -7.f, -4.f, 0.f,
                           4.f,    7.f,   10.f,  14.f,  20.f,  30.f,  40.f, 60.f, 120.f};
    const int n = int(std::size(edges));
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            const Vec2 lo(edges[i], edges[j]), hi(edges[i + 1], edges[j + 1]);
            m.QuadXZ({0.5f * (lo.x + hi.x), -0.06f, 0.5f * (lo.y + hi.y)}, hi - lo, s.terrainColor);
        }
    return m.Take("terrain");
}

Mesh SlotTile(const ModelStyle& s, Vec3 size) {
    MeshBuilder m;
    m.TaperedBox({0.f, 0.5f * size.y, 0.f}, {size.x * 0.94f, size.y, size.z * 0.94f}, {0.92f, 0.9f},
                 s.slotFrameColor);
    m.QuadXZ({0.f, size.y + 0.002f, 0.f}, {size.x * 0.72f, size.z * 0.68f}, s.slotColor);
    return m.Take("slot");
}

Mesh SlotHighlight(const ModelStyle& s, Vec3 size) {
    // A frame around the tile's top.
    MeshBuilder m;
    const float w = 0.07f, hx = 0.5f * size.x, hz = 0.5f * size.z;
    m.QuadXZ({0.f, 0.f, hz - 0.5f * w}, {size.x, w}, Vec3(1.f));
    m.QuadXZ({0.f, 0.f, -hz + 0.5f * w}, {size.x, w}, Vec3(1.f));
    m.QuadXZ({hx - 0.5f * w, 0.f, 0.f}, {w, size.z - 2.f * w}, Vec3(1.f));
    m.QuadXZ({-hx + 0.5f * w, 0.f, 0.f}, {w, size.z - 2.f * w}, Vec3(1.f));
    m.QuadXZ({0.f, -0.001f, 0.f}, {size.x - 2.f * w, size.z - 2.f * w}, Vec3(1.f) * 0.45f);
    (void)s;
    return m.Take("slot_highlight");
}

Mesh Quad() {
    MeshBuilder m;
    m.QuadXZ({0.f, 0.f, 0.f}, {1.f, 1.f}, Vec3(1.f));
    return m.Take("quad");
}

Mesh Circle() {
    MeshBuilder m;
    // Unit radius in XY (the attack circle lies turned onto the ground and scaled by range).
    m.RingXY(0.47f, 0.5f, 48, Vec3(1.f));
    return m.Take("circle");
}

// The cloth hangs from the holder towards +X; its free end sways.
Mesh FlagCloth(std::string name, Vec3 color) {
    MeshBuilder m;
    const int cols = 6, rows = 3;
    const float w = 0.9f, h = 0.55f;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            const float x0 = w * float(i) / cols, x1 = w * float(i + 1) / cols;
            const float y0 = -h * float(j) / rows, y1 = -h * float(j + 1) / rows;
            const float s0 = float(i) / cols, s1 = float(i + 1) / cols;
            const Vec3 c = (i + j) % 2 ? color : color * 0.96f;
            m.Triangle({x0, y0, 0.f}, {x1, y0, 0.f}, {x1, y1, 0.f}, c, s0, s1, s1);
            m.Triangle({x0, y0, 0.f}, {x1, y1, 0.f}, {x0, y1, 0.f}, c, s0, s1, s0);
        }
    return m.Take(std::move(name));
}

Mesh Pole(const ModelStyle& s) {
    MeshBuilder m;
    m.Cylinder({0.f, 0.f, 0.f}, 0.18f, 0.08f, 8, s.baseColor * 0.8f);
    m.Cylinder({0.f, 0.f, 0.f}, 0.035f, s.poleHeight, 6, s.poleColor);
    m.Cylinder({0.f, s.poleHeight, 0.f}, 0.06f, 0.06f, 6, s.poleColor * 1.1f);
    return m.Take("pole");
}

// A low platform under a side's area (scaled per side by the scenery).
Mesh BasePlate(const ModelStyle& s) {
    MeshBuilder m;
    m.TaperedBox({0.f, 0.004f, 0.f}, {1.f, 0.008f, 1.f}, {0.98f, 0.98f}, s.baseColor);
    return m.Take("base_plate");
}

} // namespace models
