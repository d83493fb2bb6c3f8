#pragma once

#include "engine/core/Component.h"

#include <string>

// One step of a tutorial. The sequencer enters it, the step watches for its own completion
// condition and sets IsCompleted, and the sequencer leaves it on its next frame. Step
// objects start disabled: a step does per-frame work only between enter and leave.
class Tutorial : public engine::Component {
public:
    bool IsCompleted = false;

    // Base: clears IsCompleted and enables the component.
    virtual void OnEnter();
    // Base: disables the component and clears IsCompleted.
    virtual void OnExit();
    // The name the tutorial list and `state` know the step by.
    std::string stepName;
};
