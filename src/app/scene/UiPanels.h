#pragma once

// The panels of the screens, one builder each, run by BuildUi in this order over the widget
// tree ui.json made: each adds its panel's components and wires them to their widgets by
// name (a missing one throws designer::DataError, which BuildUi reports against ui.json).
#include "app/scene/BuildUi.h"
#include "app/scene/UiLayoutWidgets.h"

struct ArmyObjects;
struct GameChannels;
struct PresentationObjects;
namespace designer {
struct DesignerData;
}
namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace assembly {

// What every panel's builder works from.
struct UiBuild {
    engine::Scene& scene;
    GameChannels& ch;
    const designer::DesignerData& data;
    const ArmyObjects& army;
    const PresentationObjects& presentation;
    const UiSprites& sprites;
    // The interface manager's object (the pause panel's component goes on it too).
    engine::GameObject& managerObject;
    UIManager& manager;
    const Finder all;
    UiObjects& out;
};

// The interface manager's widgets and the main screen's buttons, the buy buttons, the coin
// counter and the level's caption.
void BuildMainScreen(const UiBuild& b);
void BuildBattleBarAndToast(const UiBuild& b);
// The unit list: its tabs and a card per unit level.
void BuildUnitList(const UiBuild& b);
// The unlock pop-up, the bin and the removal pop-up.
void BuildPopUps(const UiBuild& b);
// The win and lose panels and the first-loss panel.
void BuildResultPanels(const UiBuild& b);
// A paid reward flying to the coin counter (when the layout has its label and there are effects).
void BuildRewardFlight(const UiBuild& b);
void BuildSettings(const UiBuild& b);
// The pause panel (opened by the window's Escape or a pad's Start).
void BuildPause(const UiBuild& b);

} // namespace assembly
