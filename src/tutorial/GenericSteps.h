#pragma once

// The generic tutorial steps: point the finger at a button and wait for its press, wait for
// a channel, switch scene objects on or off.
#include "tutorial/Tutorial.h"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
} // namespace engine
class BoolEventChannelSO;
class TapTapEventChannelSO;
class VoidEventChannelSO;
class TutorialButton;

// Points the finger at `targetButton` after `showDelay` seconds and completes when the
// button is pressed. The objects of HideButtons are hidden while the step runs.
class ButtonClickTutorial : public Tutorial {
public:
    TutorialButton* targetButton = nullptr;
    std::vector<engine::GameObject*> HideButtons;
    TapTapEventChannelSO* TapTapEventChannel = nullptr;
    BoolEventChannelSO* FingerStateEventChannel = nullptr;
    bool backgroundDim = false;
    float showDelay = 2.f;

    void OnEnter() override;
    void OnExit() override;

protected:
    virtual void OnButtonClick();

private:
    // The button keeps its listeners for good: the one added here calls OnButtonClick only
    // while this step runs, and never once the step is gone.
    bool m_listening = false;
    bool m_listenerAdded = false;
};

// Completes on the next raise of StateEventChannel.
class WaitForStateTutorial : public Tutorial {
public:
    VoidEventChannelSO* StateEventChannel = nullptr;

    void OnEnter() override;
    void OnExit() override;
    void Complete() { IsCompleted = true; }
};

// Sets every object of Target active (SetState) or inactive, then completes: it costs the
// sequencer exactly one frame.
class SetObjectState : public Tutorial {
public:
    std::vector<engine::GameObject*> Target;
    bool SetState = false;

    void OnEnter() override;
};
