#pragma once

struct ArmyObjects;
struct GameContext;
struct PresentationObjects;
namespace designer {
struct CameraSetup;
}

// The camera controller on the rig BuildPresentation made: the pivot carries it, two markers
// beside the holder give the default and fight poses, and a sideways drag during the fight
// (the player controller's camera turn) swings the view. Call after BuildUi.
void BuildCameraController(GameContext& ctx, const designer::CameraSetup& setup,
                           const PresentationObjects& presentation, const ArmyObjects& army);
