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

// The state's own name, as tools print it ("Idle", "Fight", ...).
constexpr const char* GameStateName(GameState s) {
    switch (s) {
    case GameState::InitLevel:
        return "InitLevel";
    case GameState::Idle:
        return "Idle";
    case GameState::Fight:
        return "Fight";
    case GameState::Win:
        return "Win";
    case GameState::Lose:
        return "Lose";
    }
    return "Unknown";
}
