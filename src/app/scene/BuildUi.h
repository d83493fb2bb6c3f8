#pragma once

// Assembles the screens from data/ui.json: the canvas and its widget tree, the sprites and
// icons made by code, the event system, and the panels' components wired to their widgets
// and buttons by name. Connects the battlefield's touch gate to the interface manager, the
// battle bar to its fill image and the toast line to its widget.
#include <string>

struct GameContext;
struct ArmyObjects;
struct GameFlowObjects;
struct PresentationObjects;
namespace designer {
struct DesignerData;
}
namespace engine::ui {
class Canvas;
}
class PauseUI;
class UIManager;
class WarStateUI;

// What BuildUi made; owned by the scene.
struct UiObjects {
    WarStateUI* battleBar = nullptr;
    engine::ui::Canvas* canvas = nullptr;
    UIManager* manager = nullptr;
    PauseUI* pause = nullptr;
    // The problem ("data/ui.json: ...") when the layout lacks a widget the game needs.
    std::string error;
};

// Call after BuildCombat: the interface reads the bases and answers the game flow.
UiObjects BuildUi(GameContext& ctx, const designer::DesignerData& data, const GameFlowObjects& flow,
                  const ArmyObjects& army, const PresentationObjects& presentation);
