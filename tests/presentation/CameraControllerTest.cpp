#include "presentation/CameraController.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "foundation/EventChannels.h"
#include "support/GameSceneFixture.h"
#include "tools/PlayDriver.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 30.f;
const Vec3 kDefaultPos{0.f, 9.f, -9.f};
const Vec3 kFightPos{0.f, 7.f, -7.5f};

// The rig as the game scene builds it: pivot (with the controller), holder, camera, markers.
struct CameraRig : ::testing::Test {
    // Before the scene: the controller unsubscribes as the scene goes.
    VoidEventChannelSO initialize;
    BoolEventChannelSO fight;
    Scene scene;
    CameraController* controller = nullptr;
    Transform* pivot = nullptr;
    Transform* holder = nullptr;
    Camera* cam = nullptr;
    ScriptedInput* input = nullptr;

    void SetUp() override {
        scene.MakeCurrent();
        scene.AddSubsystem<tween::TweenManager>();
        input = InputSystem::For(scene).scripted();
        GameObject& p = scene.CreateObject("CameraRig");
        pivot = &p.transform();
        holder = &scene.CreateObject("CameraHolder", pivot).transform();
        cam = &scene.CreateObject("Main Camera", holder).AddComponent<Camera>();
        Transform& def = scene.CreateObject("CamDefaultPos", pivot).transform();
        def.SetLocalPosition(kDefaultPos);
        def.SetLocalEulerAngles({46.f, 0.f, 0.f});
        Transform& fightPose = scene.CreateObject("CamFightPos", pivot).transform();
        fightPose.SetLocalPosition(kFightPos);
        fightPose.SetLocalEulerAngles({40.f, 0.f, 0.f});
        controller = &p.AddComponent<CameraController>();
        controller->SetEnabled(false);
        controller->InitializeStateChannel = &initialize;
        controller->FightStateChannel = &fight;
        controller->cameraHolder = holder;
        controller->camDefaultPos = &def;
        controller->camFightPos = &fightPose;
        controller->cam = cam;
        controller->SetEnabled(true);
        initialize.RaiseEvent();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(kFrame);
    }
    // The view's heading, degrees about the vertical axis.
    float Yaw() const {
        const Vec3 f = pivot->rotation() * math::kForward;
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST_F(CameraRig, SetUpPutsTheDefaultPose) {
    EXPECT_EQ(holder->localPosition(), kDefaultPos);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60.f);
    EXPECT_EQ(pivot->rotation(), math::Identity());
    Frames(30);
    EXPECT_EQ(holder->localPosition(), kDefaultPos) << "between fights the camera stays";
    EXPECT_EQ(pivot->rotation(), math::Identity());
}

TEST_F(CameraRig, TheFightGlidesInOneAndAHalfSecondsAndStaysThroughTheEnd) {
    fight.RaiseEvent(true);
    Frames(22); // about half way: the default ease (out-quad) has done three quarters
    const float fovHalf = cam->fieldOfView;
    EXPECT_GT(fovHalf, 45.f);
    EXPECT_LT(fovHalf, 52.f);
    EXPECT_GT(holder->localPosition().y, 7.f);
    EXPECT_LT(holder->localPosition().y, 9.f);
    Frames(24); // past 1.5 s
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45.f);
    EXPECT_NEAR(glm::distance(holder->localPosition(), kFightPos), 0.f, 1e-5f);
    EXPECT_NEAR(math::QuatAngle(holder->localRotation(), math::Euler(40.f, 0.f, 0.f)), 0.f, 0.01f);

    fight.RaiseEvent(false); // the result screens: nothing moves
    Frames(30);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45.f);
    EXPECT_NEAR(glm::distance(holder->localPosition(), kFightPos), 0.f, 1e-5f);
}

TEST_F(CameraRig, SetUpDuringTheGlideSnapsBackForGood) {
    fight.RaiseEvent(true);
    Frames(10);
    controller->Rotate(50.f);
    Frames(5);
    initialize.RaiseEvent();
    EXPECT_EQ(holder->localPosition(), kDefaultPos);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60.f);
    EXPECT_EQ(pivot->rotation(), math::Identity());
    EXPECT_EQ(controller->rotateDelta, 0.f);
    Frames(60);
    EXPECT_EQ(holder->localPosition(), kDefaultPos) << "no late tween moves it";
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60.f);
}

TEST_F(CameraRig, ADragSwingsAtMostTwentyDegreesASecondThenDecays) {
    controller->Rotate(100.f); // asks for 1000°/s
    EXPECT_FLOAT_EQ(controller->rotateDelta, 1000.f);
    Frames(1);
    EXPECT_NEAR(Yaw(), 20.f * kFrame, 1e-3f);
    // Two thirds of the request go each frame at 30 fps.
    EXPECT_NEAR(controller->rotateDelta, 1000.f / 3.f, 1e-2f);
    Frames(2);
    EXPECT_NEAR(Yaw(), 3 * 20.f * kFrame, 1e-3f) << "still above the limit";
    Frames(1); // 1000/27 = 37 > 20: still at the limit
    Frames(1); // 12.3°/s now
    EXPECT_NEAR(Yaw(), 4 * 20.f * kFrame + 1000.f / 81.f * kFrame, 1e-3f);

    controller->Rotate(-3.f); // the other way, small
    const float before = Yaw();
    Frames(1);
    EXPECT_LT(Yaw(), before);
}

TEST_F(CameraRig, TwoSecondsAfterTheLastDragTheViewEasesBack) {
    controller->Rotate(30.f);
    Frames(10);
    const float swung = Yaw();
    EXPECT_GT(swung, 1.f);
    Frames(40); // 1.67 s: still under drag control, the request has decayed to nothing
    EXPECT_TRUE(controller->isRotated);
    EXPECT_NEAR(Yaw(), swung, 0.5f);
    Frames(11); // past 2 s
    EXPECT_FALSE(controller->isRotated);
    Frames(30);
    EXPECT_LT(std::abs(Yaw()), 0.1f * swung) << "on its way to the default heading";
    Frames(90);
    EXPECT_NEAR(Yaw(), 0.f, 1e-2f);
}

TEST_F(CameraRig, TheHorizontalAxisTurnsTheViewToo) {
    input->KeyDown(Key::RightArrow);
    Frames(10);
    EXPECT_TRUE(controller->isRotated);
    EXPECT_GT(Yaw(), 1.f);
    input->KeyUp(Key::RightArrow);
    Frames(1);
    input->KeyDown(Key::LeftArrow);
    const float right = Yaw();
    Frames(15);
    EXPECT_LT(Yaw(), right) << "the left arrow turns back";
}

// On the game scene: a sideways drag during the fight reaches the controller through the
// player controller, and the next level's set-up turns the view back.
class CameraOnTheGameScene : public scenetest::GameSceneFixture {};

TEST_F(CameraOnTheGameScene, AFightDragTurnsTheViewAndSetUpTurnsItBack) {
    Build({"tank_01"});
    CameraController* controller = CameraController::Instance();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(&controller->transform(), world->presentation.cameraPivot);
    Transform& pivot = controller->transform();
    PlayDriver driver(*world);
    ASSERT_TRUE(driver.Fight());
    const Vec2 path[] = {{200.f, 900.f}, {500.f, 900.f}, {800.f, 900.f}};
    driver.Swipe(path);
    EXPECT_GT(math::QuatAngle(pivot.rotation(), math::Identity()), 0.5f);
    driver.Wait(1.5f);
    EXPECT_FLOAT_EQ(world->presentation.camera->fieldOfView, world->data.camera.fightFov);
    // Lose at once: the player's flag falls; then the next set-up.
    game().EndFight(GameState::Lose);
    driver.Wait(2.f);
    ASSERT_EQ(driver.Claim(), PlayDriver::Press::Clicked); // no thanks shows itself only later
    EXPECT_EQ(pivot.rotation(), math::Identity());
    EXPECT_FLOAT_EQ(world->presentation.camera->fieldOfView, world->data.camera.defaultFov);
}

} // namespace
