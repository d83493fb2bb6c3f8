#pragma once

#include <cstdint>

// The side of a unit, a base and a flag. Stored as a 32-bit integer (it is a channel payload
// and part of saved and scripted data), so the numbers never change.
enum class Team : std::int32_t {
    Enemy = 0,
    Player = 1,
};
