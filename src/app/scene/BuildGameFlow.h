#pragma once

struct GameContext;

// Adds the game-flow managers (GameManager, SettingsManager, EconomyManager) to ctx.scene and
// points their channel fields at ctx.channels. Call it before every other builder:
// GameManager's creation loads or makes GameData::current, which later components read when
// they are created or enabled.
void BuildGameFlow(GameContext& ctx);
