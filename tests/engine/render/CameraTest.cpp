/*
 * Checks the camera's mapping between world and screen, its matrices, and the choice of the main
 * camera. The fixture's camera looks straight ahead from the origin with a simple lens, so
 * expected pixels can be worked out by hand; a tilted one then goes from world to screen and back
 * and is compared with its own matrices. The last test builds its own scenes, because the main
 * camera depends on scene, tag, enabled state and age.
 */
#include "engine/render/Camera.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraMath : public ::testing::Test {
protected:
    // At 90 degrees the view reaches one unit up per unit of depth, so on 1000 by 1000 pixels a
    // point ahead lands at 500 + 500 * y / z: for (0, 1, 2) that is 500 + 250 = 750.
    CameraMath() {
        auto& o = scene.CreateObject("camera");
        cam = &o.AddComponent<Camera>();
        cam->SetPixelSize({1000, 1000});
        cam->fieldOfView = 90.f;
    }
    Scene scene;
    Camera* cam = nullptr;
};

TEST_F(CameraMath, ScreenOriginIsBottomLeftAndZIsDepth) {
    struct Case {
        Vec3 world;
        Vec3 screen;
    } cases[] = {
        {{0.f, 0.f, 5.f}, {500.f, 500.f, 5.f}},   // straight ahead: the centre
        {{1.f, 1.f, 1.f}, {1000.f, 1000.f, 1.f}}, // 45° up and right: the top-right corner
        {{-2.f, -2.f, 2.f}, {0.f, 0.f, 2.f}},     // bottom-left corner
        {{0.f, 1.f, 2.f}, {500.f, 750.f, 2.f}},   // above the centre has a larger y
        {{0.f, 0.f, -3.f}, {500.f, 500.f, -3.f}}, // behind: negative depth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-3f);
    }
}

TEST_F(CameraMath, AspectWidensTheHorizontalView) {
    cam->SetPixelSize({2000, 1000});
    // Vertical field of view stays 90°; the horizontal one widens with the aspect of 2.
    ExpectNear(cam->WorldToScreenPoint({2.f, 1.f, 1.f}), {2000.f, 1000.f, 1.f}, 1e-3f);
    cam->UseScreenSize();
    EXPECT_EQ(cam->pixelWidth(), Camera::screenSize().width);
}

TEST_F(CameraMath, ScreenAndWorldRoundTripFromATiltedCamera) {
    cam->SetPixelSize({1080, 1920});
    cam->fieldOfView = 60.f;
    cam->nearClipPlane = 0.5f;
    cam->transform().SetPosition({2.f, 10.f, -8.f});
    cam->transform().SetRotation(math::Euler(40.f, 20.f, 0.f));
    const Vec3 points[] = {{0.f, 0.f, 0.f}, {3.f, 0.f, 2.f}, {-1.f, 1.f, -2.f}, {4.f, 2.f, 5.f}};
    for (Vec3 p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
        const Vec3 s = cam->WorldToScreenPoint(p);
        // Screen z is the distance along the camera's forward axis, not the straight line to the
        // point; ScreenToWorldPoint needs that same measure to come back to p.
        EXPECT_NEAR(s.z, glm::dot(p - cam->transform().position(), cam->transform().forward()), 1e-4f);
        ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-3f);
        const Ray ray = cam->ScreenPointToRay(Vec2(s));
        // The ray starts on the near plane and passes through the point.
        EXPECT_NEAR(glm::dot(ray.origin - cam->transform().position(), cam->transform().forward()), 0.5f,
                    1e-4f);
        const Vec3 toPoint = p - ray.origin;
        // The dot product is how far along the ray the point lies; GetPoint then gives the nearest
        // point of the ray, which equals p only if the ray passes through it.
        ExpectNear(ray.GetPoint(glm::dot(toPoint, ray.direction)), p, 1e-3f);
        // The renderer's matrices put the point at the same place.
        const glm::vec4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * glm::vec4(p, 1.f);
        // After the division by w the visible range is -1 to 1; adding 1 and halving gives 0 to 1,
        // which the pixel size scales.
        EXPECT_NEAR((clip.x / clip.w + 1.f) * 0.5f * 1080.f, s.x, 1e-2f);
        EXPECT_NEAR((clip.y / clip.w + 1.f) * 0.5f * 1920.f, s.y, 1e-2f);
        EXPECT_GT(clip.z / clip.w, -1.f);
        EXPECT_LT(clip.z / clip.w, 1.f);
    }
    // A point higher up in the world shows higher on the screen.
    EXPECT_GT(cam->WorldToScreenPoint({0.f, 1.f, 0.f}).y, cam->WorldToScreenPoint(Vec3(0.f)).y);
}

TEST(CameraMain, IsTheOldestEnabledTaggedCameraOfTheScene) {
    Scene a, b;
    a.MakeCurrent();
    auto& plain = a.CreateObject("plain").AddComponent<Camera>();
    (void)plain;
    EXPECT_EQ(Camera::main(), nullptr) << "untagged cameras are not main";
    auto& first = a.CreateObject("first");
    first.tag = Camera::kMainCameraTag;
    auto& c1 = first.AddComponent<Camera>();
    auto& second = a.CreateObject("second");
    second.tag = Camera::kMainCameraTag;
    auto& c2 = second.AddComponent<Camera>();
    auto& other = b.CreateObject("other");
    other.tag = Camera::kMainCameraTag;
    auto& c3 = other.AddComponent<Camera>();
    // Without an argument the current scene is searched, here a, so c3 in b does not count.
    EXPECT_EQ(Camera::main(), &c1);
    EXPECT_EQ(Camera::main(b), &c3);
    c1.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &c2);
    c1.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &c1) << "creation order, not enable order";
    a.Destroy(first);
    // No frame runs after Destroy, so a destroyed camera must stop counting at once.
    EXPECT_EQ(Camera::main(), &c2);
}

} // namespace
