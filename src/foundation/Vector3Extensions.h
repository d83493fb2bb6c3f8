#pragma once

#include "engine/core/MathUtil.h"

#include <optional>

namespace Drovak {

class Vector3Extensions {
public:
    // Each given component uniform in [-v, v], absent ones 0; drawn in the order x, y, z, and
    // only for the components given.
    static engine::Vec3 Rnd(std::optional<float> x = std::nullopt, std::optional<float> y = std::nullopt,
                            std::optional<float> z = std::nullopt);
    // `base` plus the offset above.
    static engine::Vec3 Rnd(engine::Vec3 base, std::optional<float> x = std::nullopt,
                            std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
};

} // namespace Drovak
