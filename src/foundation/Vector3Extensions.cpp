/*
 * Draws random offsets axis by axis from the shared generator; the second overload shifts a base
 * point by one.
 */
#include "foundation/Vector3Extensions.h"

#include "engine/core/Random.h"

namespace Drovak {

namespace {
float Draw(std::optional<float> spread) {
    // An absent spread leaves the generator untouched, while a spread of 0 still calls Range.
    return spread ? engine::Random::Range(-*spread, *spread) : 0.f;
}
} // namespace

engine::Vec3 Vector3Extensions::Rnd(std::optional<float> x, std::optional<float> y, std::optional<float> z) {
    // Separate statements: the draw order is part of the contract.
    const float dx = Draw(x);
    const float dy = Draw(y);
    const float dz = Draw(z);
    return {dx, dy, dz};
}

engine::Vec3 Vector3Extensions::Rnd(engine::Vec3 base, std::optional<float> x, std::optional<float> y,
                                    std::optional<float> z) {
    return base + Rnd(x, y, z);
}

} // namespace Drovak
