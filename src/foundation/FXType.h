#pragma once

#include <cstdint>

// Size class of a unit's or a projectile's effects; selects effect and sound variants.
// Stored as a 32-bit integer; values other than these two show and play nothing.
enum class FXType : std::int32_t {
    Small = 0,
    Medium = 1,
};
