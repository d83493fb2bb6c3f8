#pragma once

// Destroys its victim from inside the frame's per-frame calls, before that frame's timers run:
// for the tests of what an object's end does to the routines, timers and ids that name it.
#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace enginetest {

class Destroyer : public engine::Component {
public:
    engine::Component* victim = nullptr;

protected:
    void OnUpdate() override {
        if (victim)
            scene().Destroy(*victim);
        victim = nullptr;
    }
};

} // namespace enginetest
