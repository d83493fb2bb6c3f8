#include "app/scene/BuildCameraController.h"

#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/scene/BuildArmy.h"
#include "app/scene/BuildPresentation.h"
#include "army/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "foundation/GameChannels.h"
#include "presentation/CameraController.h"

void BuildCameraController(GameContext& ctx, const designer::CameraSetup& setup,
                           const PresentationObjects& presentation, const ArmyObjects& army) {
    if (!presentation.cameraPivot || !presentation.cameraHolder)
        return;
    engine::Scene& scene = *ctx.scene;
    engine::Transform& pivot = *presentation.cameraPivot;
    const auto marker = [&](const char* name, const designer::CameraPose& pose) {
        engine::Transform& t = scene.CreateObject(name, &pivot).transform();
        t.SetLocalPosition(pose.position);
        t.SetLocalEulerAngles(pose.rotation);
        return &t;
    };
    // Added to the live rig (deactivating it would switch the camera off and on), then
    // switched off and on once wired, so that it subscribes with its channels set.
    CameraController& controller = pivot.gameObject().AddComponent<CameraController>();
    controller.SetEnabled(false);
    controller.InitializeStateChannel = &ctx.channels->InitializeStateChannel;
    controller.FightStateChannel = &ctx.channels->FightStateChannel;
    controller.cameraHolder = presentation.cameraHolder;
    controller.camDefaultPos = marker("CamDefaultPos", setup.defaultPose);
    controller.camFightPos = marker("CamFightPos", setup.fightPose);
    controller.cam = presentation.camera;
    controller.defaultFov = setup.defaultFov;
    controller.fightFov = setup.fightFov;
    controller.SetEnabled(true);
    // The view turns with keys of its own, the arrows and a pad's d-pad (and its stick): the
    // letters stand for buttons (D buys a drone).
    using engine::Key;
    engine::InputSystem::For(scene).settings.axisKeys[0] = {{Key::LeftArrow, Key::PadLeft},
                                                            {Key::RightArrow, Key::PadRight}};
    if (army.playerController)
        army.playerController->hooks.cameraRotate =
            [rig = engine::Ref<CameraController>(&controller)](float delta) {
                // A player controller that outlives the rig only loses the turn.
                if (CameraController* camera = rig.get())
                    camera->Rotate(delta);
            };
}
