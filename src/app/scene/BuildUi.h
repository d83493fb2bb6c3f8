#pragma once

// Assembles the screens from data/ui.json: the canvas and its widget tree, the sprites and
// icons made by code, the event system, and the panels' components wired to their widgets
// and buttons by name. Connects the battlefield's touch gate to the interface manager, the
// battle bar to its fill image and the toast line to its widget.
#include "app/data/Result.h"

#include <string_view>
#include <vector>

struct GameContext;
struct ArmyObjects;
struct PresentationObjects;
namespace designer {
struct DesignerData;
}
namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Canvas;
} // namespace engine::ui
class BuyButtonUI;
class DestroyButtonUI;
class DestroyUnitUI;
class FirstLoseUI;
class GoldUI;
class LoseUI;
class PauseUI;
class SettingsUI;
class StageLabelUI;
class UIManager;
class UiSprites;
class UnlockedUnitUI;
class UnitPopUpUI;
class WarStateUI;
class WinUI;

// What BuildUi made; owned by the scene.
struct UiObjects {
    engine::ui::Canvas* canvas = nullptr;
    UiSprites* sprites = nullptr;
    UIManager* manager = nullptr;
    WarStateUI* battleBar = nullptr;
    // The panels' components, in the order they were wired.
    BuyButtonUI* buyTank = nullptr;
    BuyButtonUI* buyDrone = nullptr;
    GoldUI* gold = nullptr;
    StageLabelUI* stage = nullptr;
    UnitPopUpUI* unitList = nullptr;
    UnlockedUnitUI* unlock = nullptr;
    DestroyButtonUI* bin = nullptr;
    DestroyUnitUI* remove = nullptr;
    WinUI* win = nullptr;
    LoseUI* lose = nullptr;
    FirstLoseUI* firstLose = nullptr;
    SettingsUI* settings = nullptr;
    PauseUI* pause = nullptr;

    // The screens' buttons whose widget is called `name`, in the layout's order.
    std::vector<engine::ui::Button*> ButtonsNamed(std::string_view name) const;
};

// Call after BuildCombat: the interface reads the bases and answers the game flow. The error
// names ui.json when the layout lacks a widget or sprite the game needs.
designer::Result<UiObjects> BuildUi(GameContext& ctx, const designer::DesignerData& data,
                                    const ArmyObjects& army, const PresentationObjects& presentation);

// Stops the run with a message when a component of the screens lacks wiring that BuildUi
// must have given it; call once the scene is assembled.
void CheckUiWiring(const UiObjects& ui);
