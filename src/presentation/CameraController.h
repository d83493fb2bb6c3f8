#pragma once

#include "engine/core/MathUtil.h"
#include "engine/tween/Tween.h"
#include "foundation/SceneSingleton.h"

namespace engine {
class Camera;
class Transform;
} // namespace engine
class BoolEventChannelSO;
class VoidEventChannelSO;

// The game camera on its rig: this component's own transform is the pivot, turned about the
// vertical axis only; `cameraHolder`, a child of it, carries the camera between the default
// pose and the closer fight pose. A sideways drag or the horizontal axis swings the view; the
// swing keeps momentum, decays, and two seconds after the last drag the view eases back to
// its default heading. Level set-up snaps everything back.
class CameraController : public SceneSingleton<CameraController> {
public:
    VoidEventChannelSO* InitializeStateChannel = nullptr;
    BoolEventChannelSO* FightStateChannel = nullptr;
    engine::Transform* cameraHolder = nullptr;
    // Markers whose local position and rotation are the two poses of the holder.
    engine::Transform* camFightPos = nullptr;
    engine::Transform* camDefaultPos = nullptr;
    engine::Camera* cam = nullptr;
    float defaultFov = 60.f;
    float fightFov = 45.f;
    // Gain of a drag, and the rate of the return and of the decay.
    float rotateSpeed = 10.f;
    // The fastest the view turns, degrees per second.
    float maxRotateSpeed = 20.f;
    // rotateTimer starts here after each drag; the view turns on its own until it reaches 0.
    float retargetDelay = -2.f;
    // Seconds of the move to the fight pose and of the field-of-view change.
    float duration = 1.5f;
    engine::Quat qToDefault = engine::math::Identity();
    engine::tween::Tween fovTween;
    float rotateDelta = 0.f;
    float rotateTimer = 0.f;
    bool isRotated = false;

    // A drag of `delta` pixels sideways (the touch input's camera turn).
    void Rotate(float delta);
    float GetFov() const;
    void SetFov(float fov);

    void Initialize();
    void OnFight(bool state);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;
};
