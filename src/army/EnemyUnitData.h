#pragma once

#include <string>
#include <utility>

// One enemy unit of a stage layout: a catalogue id and its spawn point on the ground, in
// world coordinates (the layout does not move with its base).
struct EnemyUnitData {
    std::string unitID;
    float PositionX = 0.f;
    float PositionZ = 0.f;

    EnemyUnitData() = default;
    EnemyUnitData(std::string id, float posX, float posZ)
        : unitID(std::move(id)), PositionX(posX), PositionZ(posZ) {}
};
