#pragma once

// The game's own tutorial steps: the first fight, the first-loss panel and the first merge.
#include "tutorial/GenericSteps.h"

#include <functional>

namespace engine {
class Camera;
}
class PlayerBase;
class TouchController;
class V3V3EventChannelSO;

// Points at the fight button; its press hides the finger, and the step completes when that
// fight has been won or lost.
class FirstFightTutorial : public ButtonClickTutorial {
public:
    VoidEventChannelSO* OnLoseStateChannel = nullptr;
    VoidEventChannelSO* OnWinStateChannel = nullptr;

    void OnEnter() override;
    void OnExit() override;
    void FightEnd() { IsCompleted = true; }

protected:
    void OnButtonClick() override;
};

// Shows the first-loss panel with its bonus; its next button pays 200 coins and sets up the
// level again.
class FirstLoseTutorial : public Tutorial {
public:
    static constexpr double kBonusCoins = 200.0;

    // FirstLoseUI.SetState of the result screens: shows (true) or hides the first-loss panel.
    std::function<void(bool)> loseUI;
    VoidEventChannelSO* FirstLoseNextButton = nullptr;
    bool IsPass = false; // not consulted

    void OnEnter() override;
    void OnExit() override;
    void ShowFirstLosePanel();
    void OnNextButtonClick();
};

// A finger drags the first unit of the player's base onto the second until the player has
// merged two tanks into a level-2 tank.
class MergeTutorial : public Tutorial {
public:
    BoolEventChannelSO* FingerStateEventChannel = nullptr;
    V3V3EventChannelSO* DrawLineEventChannel = nullptr;
    engine::Camera* cam = nullptr;
    PlayerBase* playerBase = nullptr;
    std::vector<engine::GameObject*> HideButtons;
    // The touch questions (the scene's TouchController unless set).
    TouchController* touch = nullptr;

    void OnEnter() override;
    void OnExit() override;
    void DrawLineStart();

protected:
    void OnUpdate() override;
    // Sets IsCompleted; nothing in the game calls it.
    virtual void OnButtonClick() { IsCompleted = true; }
};
