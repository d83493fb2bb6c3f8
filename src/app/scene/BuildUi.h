#pragma once

// The user interface of the game scene: the battle bar, and the panels as they arrive.
struct GameContext;
struct ArmyObjects;
struct GameFlowObjects;
struct PresentationObjects;
namespace designer {
struct DesignerData;
}
class WarStateUI;

// What BuildUi made; owned by the scene.
struct UiObjects {
    WarStateUI* battleBar = nullptr;
};

// Call after BuildCombat: the interface reads the bases and answers the game flow.
UiObjects BuildUi(GameContext& ctx, const designer::DesignerData& data, const GameFlowObjects& flow,
                  const ArmyObjects& army, const PresentationObjects& presentation);
