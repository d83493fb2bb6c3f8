/*
 * Plays one punch-scale pulse on a ring that rests at zero scale, and on a key press puts the ring
 * and the finger picture back to rest. Either transform may be null and is then skipped.
 */
#include "tutorial/TapAnim.h"

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/tween/Shortcuts.h"

namespace tw = engine::tween;

void TapAnim::TapOnce(float /*tapSize*/, float animDuration) {
    if (!taptapCircle)
        return;
    engine::Transform* ring = taptapCircle;
    ring->SetLocalScale(engine::Vec3(0.f));
    // The punch swings around the scale it starts from, so the ring has to be at zero first.
    tw::PunchScale(*ring, engine::Vec3(2.5f), animDuration, 10, 1.f).OnComplete([ring] {
        ring->SetLocalScale(engine::Vec3(0.f));
    });
}

void FingerUI::OnUpdate() {
    const auto& input = engine::InputSystem::For(scene());
    if (input.GetKeyDown(engine::Key::E))
        return;
    if (!input.GetKeyDown(engine::Key::Q))
        return;
    if (taptapCircle) {
        // Killed before the reset, or a running tween would overwrite the values.
        tw::Kill(*taptapCircle);
        taptapCircle->SetLocalScale(engine::Vec3(0.f));
    }
    if (fingerImage) {
        tw::Kill(*fingerImage);
        fingerImage->SetLocalPosition(engine::Vec3(0.f));
        fingerImage->SetLocalScale(engine::Vec3(1.f));
    }
}
