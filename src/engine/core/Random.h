#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The random generator of the current world (World::Current()). Every draw of a game goes
// through it so that a seeded headless run repeats exactly, whatever else runs beside it.
class Random {
public:
    static void Seed(std::uint64_t seed);
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1], both ends included.
    static float value();
    static std::mt19937& generator();
    // The mapping Range(float) applies to a uniform t in [0, 1]; never outside [min, max].
    static float Lerp(float min, float max, float t);
};

} // namespace engine
