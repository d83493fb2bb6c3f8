#pragma once

// Adds the tutorial: the finger layer (FingerController) drawn over the screens, the screens'
// buttons the steps point at by their designer names, the steps of data/tutorial.json and the
// sequencer that runs them.
// The window game always has it; play and autoplay only with --tutorial.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct GameContext;
namespace engine {
class PreferenceStore;
}
struct ArmyObjects;
class FingerController;
class Tutorial;
class TutorialButtonBoard;
class TutorialManager;

// One step of data/tutorial.json.
struct TutorialStepData {
    std::string name;
    std::string type; // ButtonClick, FirstFight, Merge, WaitForState, SetObjectState, FirstLose
    std::string button;
    std::vector<std::string> hide;
    std::vector<std::string> targets; // SetObjectState
    bool setState = false;
    std::string channel; // WaitForState
    bool backgroundDim = false;
    float showDelay = 2.f;
};

inline constexpr const char* kTutorialFile = "tutorial.json";

// Reads tutorial.json; empty, or "<display>: <field>: <problem>".
std::string ParseTutorialData(std::string_view text, const std::string& display,
                              std::vector<TutorialStepData>& out);

struct TutorialObjects {
    TutorialManager* manager = nullptr;
    FingerController* finger = nullptr;
    TutorialButtonBoard* buttons = nullptr;
    std::vector<Tutorial*> steps;
    // The screens' first-loss panel as a first-loss step shows and hides it
    // (FirstLoseUI.SetState); empty when the screens have none.
    std::function<void(bool)> firstLosePanel;
};

// Call after the army and the screens exist (the merge step watches the player's base, the
// button steps the screens' buttons). The step index lives
// in `preferences` (the game's store when null). Returns the problem with tutorial.json, or
// empty.
std::string BuildTutorial(GameContext& ctx, const ArmyObjects& army, TutorialObjects& out,
                          engine::PreferenceStore* preferences = nullptr);
