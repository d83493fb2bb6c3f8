#pragma once

// Two small pieces of the finger layer that nothing in the game drives: a stand-alone tap
// pulse, and a development widget that resets a finger picture on the Q key.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace engine {
class Transform;
}

class TapAnim : public engine::Component {
public:
    engine::Transform* taptapCircle = nullptr;

    // One elastic pulse of the ring, back to invisible when it ends; `tapSize` is not used.
    void TapOnce(float tapSize, float animDuration);
};

class FingerUI : public engine::Component {
public:
    engine::Transform* taptapCircle = nullptr;
    engine::Transform* fingerImage = nullptr;

    void Show(engine::Vec3) {}

protected:
    void OnUpdate() override;
};
