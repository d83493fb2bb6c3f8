#pragma once

#include <cstdint>

// The state road of one level: InitLevel -> Idle -> Fight -> Win | Lose -> InitLevel ...
// Stored as a 32-bit integer; the numbers are part of the saved and scripted interfaces.
enum class GameState : std::int32_t {
    InitLevel = 0,
    Idle = 1,
    Fight = 2,
    Win = 3,
    Lose = 4,
};
