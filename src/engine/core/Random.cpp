#include "engine/core/Random.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {

std::mt19937& Random::generator() {
    return World::Current().random();
}

void Random::Seed(std::uint64_t seed) {
    std::seed_seq seq{std::uint32_t(seed), std::uint32_t(seed >> 32)};
    generator().seed(seq);
}

float Random::value() {
    // Our own mapping rather than std::uniform_real_distribution, whose sequence differs
    // between standard libraries and which excludes 1.
    return float(double(generator()()) / double(std::mt19937::max()));
}

float Random::Range(float min, float max) {
    return Lerp(min, max, value());
}

float Random::Lerp(float min, float max, float t) {
    // min + (max - min) * 1 can round one step past max; keep the ends inclusive, not beyond.
    const float r = min + (max - min) * t;
    const float lo = std::min(min, max);
    const float hi = std::max(min, max);
    return std::clamp(r, lo, hi);
}

int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    const std::uint32_t span = std::uint32_t(std::int64_t(max) - min);
    // Rejection keeps the draw unbiased.
    const std::uint32_t limit = std::mt19937::max() - (std::mt19937::max() % span + 1) % span;
    std::mt19937& g = generator();
    std::uint32_t r;
    do {
        r = g();
    } while (r > limit);
    return int(std::int64_t(min) + r % span);
}

} // namespace engine
