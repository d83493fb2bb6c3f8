#include "presentation/models/ModelParts.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace models {

using engine::Vec2;
using engine::Vec3;
using engine::render::Mesh;
using engine::render::MeshBuilder;

namespace {

Vec3 LevelColor(const SidePalette& p, int level) {
    if (p.levels.empty())
        return Vec3(0.7f);
    return p.levels[size_t(std::clamp(level - 1, 0, int(p.levels.size()) - 1))];
}

} // namespace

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

} // namespace models
