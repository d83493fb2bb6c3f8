#pragma once

#include "app/data/DesignerData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace support {

// The game camera at its default pose and the designer data's phone screen, as the player
// sees the grid between fights: for aiming a finger at ground points and slots.
inline engine::Camera& AddGameCamera(engine::Scene& scene, const designer::CameraSetup& c) {
    engine::GameObject& o = scene.CreateObject("Main Camera");
    o.tag = engine::Camera::kMainCameraTag;
    o.transform().SetPosition(c.pivot + c.defaultPose.position);
    o.transform().SetRotation(engine::math::Euler(c.defaultPose.rotation));
    engine::Camera& camera = o.AddComponent<engine::Camera>();
    camera.fieldOfView = c.defaultFov;
    camera.nearClipPlane = c.nearClip;
    camera.farClipPlane = c.farClip;
    camera.SetPixelSize({c.screenWidth, c.screenHeight});
    return camera;
}

} // namespace support
