#include "engine/render/Models.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>

namespace engine::render {

namespace {

Vec3 LevelColor(const SidePalette& p, int level) {
    if (p.levels.empty())
        return Vec3(0.7f);
    return p.levels[size_t(std::clamp(level - 1, 0, int(p.levels.size()) - 1))];
}

// Hull and tracks on the ground; the turret sits at half the body height (its object's
// origin), so the hull reaches up to there.
Mesh TankHull(const UnitModelDef& u, const ModelStyle& s) {
    const SidePalette& pal = s.Side(u.enemy);
    const Vec3 body = LevelColor(pal, u.level);
    const Vec3 b = u.body;
    const float hullH = 0.5f * b.y;
    MeshBuilder m;
    const float trackW = 0.24f * b.x;
    const float trackH = 0.62f * hullH;
    for (float side : {-1.f, 1.f}) {
        const float x = side * (0.5f * b.x - 0.5f * trackW);
        m.TaperedBox({x, 0.5f * trackH, 0.f}, {trackW, trackH, b.z}, {1.f, 0.92f}, pal.track);
        // Road wheels show as dark studs on the outside of each track.
        const int wheels = 3 + std::min(u.level / 3, 2);
        for (int i = 0; i < wheels; ++i) {
            const float z = -0.4f * b.z + 0.8f * b.z * float(i) / float(wheels - 1);
            m.transform = glm::translate(glm::mat4(1.f), {x + side * 0.5f * trackW, 0.45f * trackH, z}) *
                          glm::rotate(glm::mat4(1.f), glm::radians(90.f), {0.f, 0.f, 1.f});
            m.Cylinder({0.f, -0.01f, 0.f}, 0.36f * trackH, 0.02f, 6, pal.track * 1.8f);
            m.transform = glm::mat4(1.f);
        }
    }
    // The hull between the tracks, sloped at the front.
    m.TaperedBox({0.f, 0.55f * hullH, 0.02f * b.z}, {b.x - 2.f * trackW + 0.02f, 0.9f * hullH, 0.92f * b.z},
                 {0.95f, 0.85f}, body);
    // Mudguards over the tracks in the body colour.
    for (float side : {-1.f, 1.f})
        m.Box({side * (0.5f * b.x - 0.5f * trackW), trackH + 0.01f, 0.f},
              {trackW * 1.05f, 0.02f, b.z * 1.02f}, body * 0.85f);
    // Heavier levels carry more: side skirts from level 3, an engine deck from 5, spare
    // armour plates from 7.
    if (u.level >= 3)
        for (float side : {-1.f, 1.f})
            m.Box({side * (0.5f * b.x + 0.008f), 0.6f * trackH, 0.f}, {0.016f, 0.5f * trackH, 0.8f * b.z},
                  body * 0.75f);
    if (u.level >= 5) {
        m.Box({0.f, hullH + 0.01f, -0.36f * b.z}, {0.5f * b.x, 0.03f, 0.2f * b.z}, pal.track * 2.f);
        for (float side : {-1.f, 1.f})
            m.Cylinder({side * 0.18f * b.x, hullH, -0.44f * b.z}, 0.018f, 0.07f, 6, pal.track);
    }
    if (u.level >= 7)
        m.TaperedBox({0.f, 0.5f * hullH, 0.5f * b.z}, {0.7f * b.x, 0.6f * hullH, 0.05f}, {0.9f, 0.6f},
                     pal.accent);
    // The top two levels: accent bands along the skirts, and at level 10 exhausts glowing
    // in the accent colour.
    if (u.level >= 9)
        for (float side : {-1.f, 1.f})
            m.Box({side * (0.5f * b.x + 0.018f), 0.75f * trackH, 0.f}, {0.01f, 0.12f * trackH, 0.7f * b.z},
                  pal.accent);
    if (u.level >= 10)
        for (float side : {-1.f, 1.f})
            m.Cylinder({side * 0.3f * b.x, hullH, -0.46f * b.z}, 0.03f, 0.1f, 6, pal.accent);
    return m.Take(u.id + "_hull", 0.62f * std::max(b.x, b.z));
}

// Turret and barrel: the turret object turns and pitches, so the barrel follows its aim.
Mesh TankTurret(const UnitModelDef& u, const ModelStyle& s) {
    const SidePalette& pal = s.Side(u.enemy);
    const Vec3 body = LevelColor(pal, u.level);
    const Vec3 b = u.body;
    MeshBuilder m;
    const float h = 0.42f * b.y;
    const bool round = u.level % 2 == 0;
    if (round)
        m.Cylinder({0.f, 0.f, -0.05f * b.z}, 0.3f * b.x, h, 10, body * 1.1f, 0.24f * b.x);
    else
        m.TaperedBox({0.f, 0.5f * h, -0.05f * b.z}, {0.6f * b.x, h, 0.55f * b.z}, {0.8f, 0.75f}, body * 1.1f);
    // A stripe per two levels on the turret's side: a quick count for the player.
    const int stripes = (u.level + 1) / 2;
    for (int i = 0; i < stripes; ++i)
        m.Box({0.f, h + 0.006f, -0.2f * b.z + 0.07f * float(i)}, {0.34f * b.x, 0.012f, 0.035f}, pal.accent);
    const float barrelLen = (0.6f + 0.05f * float(u.level)) * b.z;
    const float barrelR = 0.035f + 0.004f * float(u.level);
    const int barrels = u.level >= 9 ? 3 : u.level >= 4 ? 2 : 1;
    for (int i = 0; i < barrels; ++i) {
        const float x = barrels == 1
                            ? 0.f
                            : (float(i) - 0.5f * float(barrels - 1)) * (barrels == 2 ? 0.18f : 0.13f) * b.x;
        m.CylinderZ({x, 0.5f * h, 0.15f * b.z}, barrelR, barrelLen, 7, pal.track * 1.6f);
        if (u.level >= 6) // muzzle brake
            m.CylinderZ({x, 0.5f * h, 0.15f * b.z + barrelLen - 0.04f}, barrelR * 1.6f, 0.06f, 7, pal.track);
    }
    if (u.level >= 2) { // hatch and antenna
        m.Cylinder({-0.1f * b.x, h, -0.18f * b.z}, 0.05f * b.x, 0.02f, 8, body * 0.8f);
        m.Cylinder({0.18f * b.x, h, -0.25f * b.z}, 0.006f, 0.22f + 0.02f * float(u.level), 4, pal.track);
    }
    if (u.level >= 10) { // a commander's cupola with its own gun on the hatch
        m.Cylinder({-0.1f * b.x, h + 0.02f, -0.18f * b.z}, 0.07f * b.x, 0.05f, 8, pal.accent);
        m.CylinderZ({-0.1f * b.x, h + 0.05f, -0.14f * b.z}, 0.012f, 0.2f * b.z, 5, pal.track);
    }
    return m.Take(u.id + "_turret");
}

// The drone's frame: a body, four arms out to the rotor hubs and a gun underneath. The body
// object turns to aim; the rotors are their own objects (they spin).
Mesh DroneBody(const UnitModelDef& u, const ModelStyle& s) {
    const SidePalette& pal = s.Side(u.enemy);
    const Vec3 body = LevelColor(pal, u.level);
    const Vec3 b = u.body;
    MeshBuilder m;
    m.TaperedBox({0.f, 0.f, 0.f}, {0.6f * b.x, 0.6f * b.y, 0.7f * b.z}, {0.75f, 0.8f}, body);
    m.Box({0.f, 0.3f * b.y, 0.08f * b.z}, {0.3f * b.x, 0.14f * b.y, 0.3f * b.z}, pal.accent);
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) {
            const Vec3 hub(x * b.x, 0.5f * b.y, z * b.z);
            const Vec3 mid = hub * 0.5f;
            const float len = std::sqrt(hub.x * hub.x + hub.z * hub.z);
            m.transform = glm::translate(glm::mat4(1.f), {mid.x, 0.2f * b.y, mid.z}) *
                          glm::rotate(glm::mat4(1.f), std::atan2(hub.x, hub.z), {0.f, 1.f, 0.f});
            m.Box({0.f, 0.f, 0.f}, {0.05f, 0.04f, len}, body * 0.8f);
            m.transform = glm::mat4(1.f);
            m.Cylinder({hub.x, 0.15f * b.y, hub.z}, 0.05f, 0.35f * b.y, 6, pal.track);
            // Rotor guards from level 3.
            if (u.level >= 3)
                m.Cylinder({hub.x, 0.4f * b.y, hub.z}, 0.2f * b.x, 0.02f, 10, body * 0.8f);
        }
    // One gun under the nose; the top two levels carry a pair.
    const int guns = u.level >= 9 ? 2 : 1;
    for (int i = 0; i < guns; ++i)
        m.CylinderZ({guns == 1 ? 0.f : (i == 0 ? -0.12f : 0.12f) * b.x, -0.3f * b.y, 0.1f * b.z},
                    0.022f + 0.002f * float(u.level), 0.35f * b.z, 6, pal.track * 1.4f);
    // Wings between the front and back arms from level 9, tipped in the accent colour at 10.
    if (u.level >= 9)
        for (float side : {-1.f, 1.f}) {
            m.TaperedBox({side * 0.42f * b.x, 0.05f * b.y, 0.f}, {0.36f * b.x, 0.05f, 0.3f * b.z},
                         {0.7f, 1.f}, body * 0.9f);
            if (u.level >= 10)
                m.Box({side * 0.61f * b.x, 0.05f * b.y, 0.f}, {0.03f, 0.06f, 0.22f * b.z}, pal.accent);
        }
    if (u.level >= 5)
        m.CylinderZ({0.f, -0.3f * b.y, -0.1f * b.z}, 0.05f, 0.18f * b.z, 6, pal.accent); // pod
    const int lights = (u.level + 1) / 2;
    for (int i = 0; i < lights; ++i)
        m.Box({-0.1f * b.x + 0.06f * b.x * float(i), 0.3f * b.y, -0.26f * b.z}, {0.03f, 0.03f, 0.03f},
              pal.accent);
    return m.Take(u.id + "_body", 0.55f * std::max(b.x, b.z));
}

Mesh Rotor() {
    MeshBuilder m;
    const Vec3 c(0.78f, 0.8f, 0.82f);
    m.Box({0.f, 0.02f, 0.f}, {0.3f, 0.008f, 0.045f}, c);
    m.Box({0.f, 0.02f, 0.f}, {0.045f, 0.008f, 0.3f}, c);
    m.Cylinder({0.f, 0.f, 0.f}, 0.025f, 0.035f, 6, Vec3(0.3f));
    return m.Take("rotor");
}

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

} // namespace

MeshLibrary BuildModels(const ModelStyle& style, const std::vector<UnitModelDef>& units, Vec3 groundSize,
                        Vec3 slotSize) {
    MeshLibrary lib;
    lib.Add(Quad()); // id 0: the particles' and bars' quad
    for (const UnitModelDef& u : units) {
        if (u.drone) {
            lib.Add(DroneBody(u, style));
            // Drones' hulls carry no geometry of their own: the body child draws the frame.
            MeshBuilder empty;
            lib.Add(empty.Take(u.id + "_hull", 0.5f * std::max(u.body.x, u.body.z)));
        } else {
            lib.Add(TankHull(u, style));
            lib.Add(TankTurret(u, style));
        }
    }
    lib.Add(Rotor());
    lib.Add(Projectile());
    lib.Add(Ground(style, groundSize));
    lib.Add(Terrain(style));
    lib.Add(SlotTile(style, slotSize));
    lib.Add(SlotHighlight(style, slotSize));
    lib.Add(Circle());
    lib.Add(FlagCloth("flag_player", style.player.flag));
    lib.Add(FlagCloth("flag_enemy", style.enemy.flag));
    lib.Add(Pole(style));
    lib.Add(BasePlate(style));
    return lib;
}

} // namespace engine::render
