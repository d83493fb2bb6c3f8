#pragma once

struct ArmyObjects;
struct CombatObjects;
struct GameContext;
namespace designer {
struct CameraSetup;
}

// The camera controller on the rig BuildCombat made: the pivot carries it, two markers
// beside the holder give the default and fight poses, and a sideways drag during the fight
// (the player controller's camera turn) swings the view. Call after BuildCombat.
void BuildCameraController(GameContext& ctx, const designer::CameraSetup& setup, const CombatObjects& combat,
                           const ArmyObjects& army);
