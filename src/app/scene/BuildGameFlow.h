#pragma once

struct GameContext;
class EconomyManager;
class GameManager;
class SettingsManager;

// What BuildGameFlow made; owned by the scene.
struct GameFlowObjects {
    GameManager* game = nullptr;
    SettingsManager* settings = nullptr;
    EconomyManager* economy = nullptr;
};

// Adds the game-flow managers (GameManager, SettingsManager, EconomyManager) to ctx.scene and
// points their channel fields at ctx.channels. Call it before every other builder:
// GameManager's creation loads or makes GameData::current, which later components read when
// they are created or enabled.
GameFlowObjects BuildGameFlow(GameContext& ctx);
