#pragma once

// How the game's procedural models and effects look: colours, proportions, particle
// layers. Designer data (data/models.json); the app reads and checks it, the render stage
// only uses the values.

#include "engine/core/MathUtil.h"

#include <string>
#include <vector>

namespace engine::render {

// One side's colours. `levels` gives each unit level its own body colour (index 0 = level
// 1; the last repeats), so a player tells every level from the next at a glance.
struct SidePalette {
    std::vector<Vec3> levels;
    Vec3 accent{1.f};
    Vec3 track{0.15f};
    Vec3 flag{1.f};
};

struct ProjectileStyle {
    std::string id;
    Vec3 color{1.f};
    float length = 0.2f;
    float radius = 0.04f;
};

// A burst of particles. Every number is a range drawn per particle from the effect's own
// generator (never the game's), so windowed fights stay the headless ones.
struct ParticleLayer {
    enum class Emit { Sphere, Up, Ring, Forward, Box };
    enum class Shape { Disc, Square };
    enum class Blend { Alpha, Additive };

    int count = 8;
    float lifetime = 0.5f;   // seconds per particle
    float spawnSpread = 0.f; // seconds over which particles are born (0: all at once)
    float speedMin = 1.f, speedMax = 2.f;
    float gravity = 0.f; // units/s² downwards (negative rises)
    float drag = 0.f;    // 1/s
    float sizeStart = 0.1f, sizeEnd = 0.f;
    float radius = 0.f; // birth distance from the emitter
    Vec4 colorStart{1.f}, colorEnd{1.f, 1.f, 1.f, 0.f};
    std::vector<Vec3> palette; // when given, each particle takes one of these (confetti)
    Emit emit = Emit::Sphere;
    Shape shape = Shape::Disc;
    Blend blend = Blend::Additive;
};

struct EffectStyle {
    std::string name; // the emitter object's name ("fx_spark_small", "FirePoint", ...)
    std::vector<ParticleLayer> layers;
};

struct ModelStyle {
    SidePalette player, enemy;
    Vec3 fieldColor{0.4f, 0.6f, 0.3f}, fieldStripeColor{0.45f, 0.65f, 0.35f};
    Vec3 fieldBorderColor{0.5f, 0.45f, 0.35f}, terrainColor{0.3f, 0.5f, 0.25f};
    Vec4 skyTop{0.45f, 0.65f, 0.9f, 1.f}, skyHorizon{0.8f, 0.88f, 0.95f, 1.f};
    float fogStart = 18.f, fogEnd = 45.f;
    Vec3 slotColor{0.85f}, slotFrameColor{0.55f};
    Vec3 highlightColor{1.f, 1.f, 0.6f};
    Vec3 poleColor{0.85f};
    float poleHeight = 2.f;
    Vec3 baseColor{0.6f};
    Vec3 lightDirection{-0.4f, -1.f, 0.5f};
    // World height of one unit of a label's font size (floating texts).
    float textHeightPerFontSize = 0.1f;
    std::vector<ProjectileStyle> projectiles;
    std::vector<EffectStyle> effects;

    const SidePalette& Side(bool enemy) const { return enemy ? this->enemy : player; }
};

} // namespace engine::render
