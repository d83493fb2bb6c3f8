#pragma once

// Adds the tutorial: the finger layer (FingerController) drawn over the screens, the screens'
// buttons the steps point at by their designer names, the steps of data/tutorial.json and the
// sequencer that runs them.
// The window game always has it; play and autoplay only with --tutorial.
#include "app/data/Result.h"
#include "tutorial/TutorialStepKind.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct GameContext;
namespace engine {
class PreferenceStore;
}
struct ArmyObjects;
struct PresentationObjects;
struct UiObjects;
class FingerController;
class Tutorial;
class TutorialButtonBoard;
class TutorialManager;

// One step of data/tutorial.json.
struct TutorialStepData {
    std::string name;
    TutorialStepKind kind = TutorialStepKind::ButtonClick;
    std::string button; // ButtonClick, FirstFight
    std::vector<std::string> hide;
    std::vector<std::string> targets; // SetObjectState
    bool setState = false;
    TutorialWaitChannel channel = TutorialWaitChannel::StateEvent; // WaitForState
    bool backgroundDim = false;
    float showDelay = 2.f;
};

inline constexpr const char* kTutorialFile = "tutorial.json";

// Reads tutorial.json; the error names `display`, the step and the field
// ("data/tutorial.json: steps[2].type: must be one of ButtonClick, ...").
designer::Result<std::vector<TutorialStepData>> ParseTutorialData(std::string_view text,
                                                                  const std::string& display);

struct TutorialObjects {
    TutorialManager* manager = nullptr;
    FingerController* finger = nullptr;
    TutorialButtonBoard* buttons = nullptr;
    std::vector<Tutorial*> steps;
    // The screens' first-loss panel as a first-loss step shows and hides it
    // (FirstLoseUI.SetState); empty when the screens have none.
    std::function<void(bool)> firstLosePanel;
};

// Call after the army and the screens exist (the merge step watches the player's base and
// the camera, the button steps the screens' buttons). The step index lives in `preferences`
// (the game's store when null). The error names tutorial.json.
designer::Result<TutorialObjects> BuildTutorial(GameContext& ctx, const ArmyObjects& army,
                                                const PresentationObjects& presentation, const UiObjects& ui,
                                                engine::PreferenceStore* preferences = nullptr);

// Stops the run with a message when a step or the finger lacks wiring BuildTutorial must
// have given it; call once the scene is assembled.
void CheckTutorialWiring(const TutorialObjects& tutorial);
