/*
 * Shakes a camera that rests away from the origin, stepping the scene by hand at 30 frames a
 * second, and checks that the offset stays bounded and that the pose ends exactly at rest.
 */
#include "presentation/CameraShaker.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct ShakerFixture : ::testing::Test {
    Scene scene;
    CameraShaker* shaker = nullptr;
    const Vec3 rest{1.f, 5.f, -7.f};

    void SetUp() override {
        Random::Seed(7);
        auto& go = scene.CreateObject("camera");
        go.transform().SetLocalPosition(rest);
        shaker = &go.AddComponent<CameraShaker>();
    }
};

TEST_F(ShakerFixture, OneShakeMovesThenReturnsToRestAfterFadeInAndOut) {
    shaker->ShakeOnce(1.f, 5.f, 0.2f, 0.2f);
    float largest = 0.f;
    for (int i = 0; i < 12; ++i) { // 0.4 s
        scene.Frame(1.f / 30.f);
        largest = std::max(largest, math::Distance(shaker->transform().localPosition(), rest));
    }
    EXPECT_GT(largest, 0.f);
    EXPECT_LE(largest, glm::length(shaker->positionInfluence) * 1.01f);
    // Two frames of slack, since twelve float steps of 1/30 need not add up to exactly 0.4 s.
    scene.Frame(1.f / 30.f);
    scene.Frame(1.f / 30.f);
    EXPECT_EQ(shaker->activeShakes(), 0);
    EXPECT_EQ(shaker->transform().localPosition(), rest);
    EXPECT_EQ(shaker->transform().localRotation(), math::Identity());
}

TEST_F(ShakerFixture, ManyShakesAtOnceStayWithinTheInlineCapacity) {
    for (int i = 0; i < 40; ++i)
        shaker->ShakeOnce(1.f, 5.f, 0.2f, 0.2f);
    EXPECT_EQ(shaker->activeShakes(), CameraShaker::kMaxShakes);
    // Twenty frames, about 0.67 s, outlast the 0.4 s of each shake, so every slot must be free
    // again.
    for (int i = 0; i < 20; ++i)
        scene.Frame(1.f / 30.f);
    EXPECT_EQ(shaker->activeShakes(), 0);
    EXPECT_EQ(shaker->transform().localPosition(), rest);
}

} // namespace
