#pragma once

#include "army/EnemyUnitData.h"
#include "army/TeamBase.h"
#include "engine/core/MathUtil.h"

#include <string>
#include <vector>

namespace engine {
class Scene;
}

// One stage: the enemy army's layout. Stage templates live inactive in the scene; the enemy
// controller instantiates the one of the current level.
class EnemyBase : public TeamBase {
public:
    // One entry per enemy unit, spawned in this order.
    std::vector<EnemyUnitData> EnemyData;

    EnemyBase() { team = Team::Enemy; }

    // A new active stage object with this template's layout, at `position` with identity
    // rotation and no parent.
    EnemyBase& Instantiate(engine::Scene& scene, engine::Vec3 position) const;

    // Spawns the layout's army at its world positions, turned to face the player.
    void Initialization();

    void UnitDead(Unit* unit) override;
    // Every hit on an enemy unit pays coins, shown as floating text.
    void UnitTakeDamage(Unit* unit, int damage) override;
};
