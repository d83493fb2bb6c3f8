#pragma once

// How the game's procedural models look: colours per side and level, the field, the slots,
// the flag poles, shot sizes, and the stage's own look (sky, fog, light, effects). Designer
// data (data/models.json); the app reads and checks it, the model builders only use it.

#include "engine/render/StageLook.h"

#include <string>
#include <vector>

namespace models {

// One side's colours. `levels` gives each unit level its own body colour (index 0 = level
// 1; the last repeats), so a player tells every level from the next at a glance.
struct SidePalette {
    std::vector<engine::Vec3> levels;
    engine::Vec3 accent{1.f};
    engine::Vec3 track{0.15f};
    engine::Vec3 flag{1.f};
};

struct ProjectileStyle {
    std::string id;
    engine::Vec3 color{1.f};
    float length = 0.2f;
    float radius = 0.04f;
};

struct ModelStyle {
    SidePalette player, enemy;
    engine::Vec3 fieldColor{0.4f, 0.6f, 0.3f}, fieldStripeColor{0.45f, 0.65f, 0.35f};
    engine::Vec3 fieldBorderColor{0.5f, 0.45f, 0.35f}, terrainColor{0.3f, 0.5f, 0.25f};
    engine::Vec3 slotColor{0.85f}, slotFrameColor{0.55f};
    engine::Vec3 highlightColor{1.f, 1.f, 0.6f};
    engine::Vec3 poleColor{0.85f};
    float poleHeight = 2.f;
    engine::Vec3 baseColor{0.6f};
    std::vector<ProjectileStyle> projectiles;
    // Sky, fog, light, the floating texts' size and the effects' particle layers.
    engine::render::StageLook stage;

    const SidePalette& Side(bool enemy) const { return enemy ? this->enemy : player; }
};

} // namespace models
