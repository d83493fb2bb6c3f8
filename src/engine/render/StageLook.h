#pragma once

// How the render stage draws what is no model of the scene: the sky, the fog, the light,
// the size of world texts and the particles of every effect. A game fills it from its own
// data; the render stage only uses the values.

#include "engine/core/MathUtil.h"

#include <string>
#include <vector>

namespace engine::render {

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
    std::string name; // the name of the emitter's object, which plays it
    std::vector<ParticleLayer> layers;
};

struct StageLook {
    Vec4 skyTop{0.45f, 0.65f, 0.9f, 1.f}, skyHorizon{0.8f, 0.88f, 0.95f, 1.f};
    float fogStart = 18.f, fogEnd = 45.f;
    Vec3 lightDirection{-0.4f, -1.f, 0.5f};
    // World height of one unit of a text's font size (world-space texts).
    float textHeightPerFontSize = 0.1f;
    std::vector<EffectStyle> effects;
};

} // namespace engine::render
