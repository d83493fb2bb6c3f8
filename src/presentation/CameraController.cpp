/*
 * Drives two separate motions: the pivot's heading, stepped by hand in OnLateUpdate, and the
 * holder's pose and field of view, tweened by OnFight. Rotate and the horizontal axis only add to
 * rotateDelta and restart the timer; the turning itself happens in OnLateUpdate. Initialize stops
 * the tweens before it resets the pose.
 */
#include "presentation/CameraController.h"

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"

#include <algorithm>

namespace {
// The channels CameraController listens to, each with its handler.
constexpr auto kListeners = Listen(&CameraController::InitializeStateChannel, &CameraController::Initialize,
                                   &CameraController::FightStateChannel, &CameraController::OnFight);
} // namespace

void CameraController::OnEnable() {
    SubscribeAll(this, kListeners);
}

void CameraController::OnDisable() {
    UnsubscribeAll(this, kListeners);
}

// Adds to the momentum already there, so quick drags build up. With a gain of 10, a drag of 5 adds
// 50, which OnLateUpdate caps at 20 degrees per second.
void CameraController::Rotate(float delta) {
    rotateTimer = retargetDelay;
    rotateDelta += rotateSpeed * delta;
    isRotated = true;
}

float CameraController::GetFov() const {
    return cam ? cam->fieldOfView : defaultFov;
}

void CameraController::SetFov(float fov) {
    if (cam)
        cam->fieldOfView = fov;
}

void CameraController::Initialize() {
    // A late tween must not move the camera after a reset.
    if (fovTween.IsActive())
        fovTween.Kill();
    // The holder's move and turn are killed through the holder itself, since OnFight keeps a
    // handle for the field-of-view tween alone.
    if (cameraHolder) {
        engine::tween::Kill(*cameraHolder);
        if (camDefaultPos) {
            cameraHolder->SetLocalPosition(camDefaultPos->localPosition());
            cameraHolder->SetLocalRotation(camDefaultPos->localRotation());
        }
    }
    transform().SetRotation(engine::math::Identity());
    rotateDelta = 0.f;
    SetFov(defaultFov);
}

void CameraController::OnFight(bool state) {
    if (!state)
        return; // the camera keeps the fight pose through the result screens
    if (engine::tween::TweenManager* tweens = engine::tween::TweenManager::Of(scene()))
        fovTween = tweens->To<float>([this] { return GetFov(); }, [this](float f) { SetFov(f); }, fightFov,
                                     duration);
    if (cameraHolder && camFightPos) {
        engine::tween::LocalRotateTo(*cameraHolder, camFightPos->localRotation(), duration);
        engine::tween::LocalMoveTo(*cameraHolder, camFightPos->localPosition(), duration);
    }
}

void CameraController::OnLateUpdate() {
    const float dt = time().deltaTime();
    engine::Transform& pivot = transform();
    const float h = engine::Input::GetAxis("Horizontal");
    if (h != 0.f) {
        rotateTimer = retargetDelay;
        rotateDelta += h * 10.f * rotateSpeed;
        isRotated = true;
    }
    if (isRotated) {
        const float s = std::clamp(rotateDelta, -maxRotateSpeed, maxRotateSpeed);
        // In the pivot's own frame: applied after its current rotation.
        pivot.SetLocalRotation(pivot.localRotation() * engine::math::AngleAxis(s * dt, engine::math::kUp));
        // Counts up from the negative delay: from -2 it takes two seconds to reach 0 and let the
        // return begin.
        rotateTimer += dt;
        if (rotateTimer >= 0.f)
            isRotated = false;
    } else if (pivot.rotation() != qToDefault) {
        // (At rest already, nothing moves: an interpolation onto itself may still wander by a bit.)
        pivot.SetRotation(engine::math::Slerp(pivot.rotation(), qToDefault, dt * rotateSpeed * 0.5f));
    }
    // Runs while swinging and while returning. At a gain of 10 and a step of 0.02 s the share is
    // 0.4, so 50 falls to 30, then 18. Capping the share at 1 makes a long frame end at zero
    // instead of swinging past it.
    rotateDelta += (0.f - rotateDelta) * std::clamp(rotateSpeed * dt * 2.f, 0.f, 1.f);
}
