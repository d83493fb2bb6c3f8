#pragma once

#include "engine/core/MathUtil.h"
#include "foundation/SceneSingleton.h"

// Reduces touch (and mouse) input to the few questions the army asks. Only touch 0, the
// oldest, is considered.
class TouchController : public SceneSingleton<TouchController> {
public:
    // The last screen position read from a touch, in pixels, z = 0.
    engine::Vec3 position{0.f};

    // At least one touch; then position follows touch 0.
    bool IsTouch();
    // The primary mouse button went down this frame, or touch 0 began (position follows it).
    bool IsTouchBegan();
    // The primary mouse button went up this frame, or touch 0 ended (a cancelled touch does
    // not count). Position stays where the finger was in its last frame down.
    bool IsTouchEnd() const;
    // Touch 0's movement since the last frame, in pixels; zero without a touch.
    engine::Vec3 DeltaPosition() const;
    engine::Vec3 Position() const { return position; }
};
