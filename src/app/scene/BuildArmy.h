#pragma once

// The field and the army on it: the ground, the slot grid and the player's base, the stage
// templates and the enemy controller, the enemy area, touch input with its range circle,
// and the game flow's calls into the player's base.
#include <vector>

struct GameContext;
struct GameFlowObjects;
namespace designer {
struct DesignerData;
}
namespace engine {
class GameObject;
}
class AttackCircle;
class EnemyArea;
class EnemyController;
class PlayerBase;
class PlayerController;
class Slot;
class TouchController;
class UnitDatabase;

// What BuildArmy made, for the other builders and the tools. Everything is owned by the
// scene, so this is only a view.
struct ArmyObjects {
    UnitDatabase* database = nullptr;
    PlayerBase* playerBase = nullptr;
    EnemyController* enemyController = nullptr;
    PlayerController* playerController = nullptr;
    TouchController* touch = nullptr;
    AttackCircle* circle = nullptr;
    EnemyArea* enemyArea = nullptr;
    engine::GameObject* ground = nullptr;
    std::vector<Slot*> slots;
};

// Call after BuildCatalogue (bases spawn its units). Points the economy's and the game
// manager's army calls at the player's base when `flow` has those managers.
ArmyObjects BuildArmy(GameContext& ctx, const designer::DesignerData& data, UnitDatabase& catalogue,
                      const GameFlowObjects& flow);
