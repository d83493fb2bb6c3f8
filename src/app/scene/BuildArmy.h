#pragma once

// Assembles the army from the designer data: the catalogue (unit data assets, identities,
// unit and projectile templates), the slot grid and the player's base, the stage templates
// and the enemy controller, touch input with its range circle and the enemy area.
#include <vector>

struct GameContext;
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
// scene (the data assets by a holder component), so this is only a view.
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

// Call after BuildGameFlow (the game manager's creation makes GameData::current) and before
// the builders that need the catalogue. Names the physics layers and sets the collision
// matrix of the game's layers; points the economy's and game manager's army calls at the
// player's base when those managers are in the scene.
ArmyObjects BuildArmy(GameContext& ctx, const designer::DesignerData& data);

// The catalogue alone (layers, data assets, templates, UnitDatabase), for tests and tools
// that need units without the rest of the army.
UnitDatabase& BuildCatalogue(GameContext& ctx, const designer::DesignerData& data);
