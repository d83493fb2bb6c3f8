#pragma once

#include <cstdint>

// Which price a buy button watches. The kind of a unit in play is the class of its template
// (Tank or Drone), never this value. Stored as a 32-bit integer.
enum class UnitType : std::int32_t {
    Tank = 0,
    Drone = 1,
};
