#include "combat/Healthbar2.h"

#include "combat/TeamFixedDataSO.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A binary-exact frame, so the hold and fade boundaries fall on known frames.
constexpr float kFrame = 0.125f;

struct BarFixture : ::testing::Test {
    Scene scene;
    TeamFixedDataSO colors;
    GameObject* unit = nullptr;
    Healthbar2* bar = nullptr;
    Renderer* renderer = nullptr;

    void SetUp() override {
        colors.BackgroundColor = {0.1f, 0.2f, 0.3f, 1.f};
        colors.HealthbarColor = {0.9f, 0.1f, 0.1f, 1.f};
        unit = &scene.CreateObject("unit");
        unit->transform().SetPosition({2.f, 0.f, 1.f});
        // Built inactive so that its fields are set before its creation call, as a template is.
        auto& go = scene.CreateObject("bar", &unit->transform());
        go.SetActive(false);
        renderer = &go.AddComponent<Renderer>();
        bar = &go.AddComponent<Healthbar2>();
        bar->_renderer = renderer;
        bar->unitColors = &colors;
        bar->target = &unit->transform();
        go.SetActive(true);
    }
    void Run(float seconds) {
        for (int i = 0; i < int(seconds / kFrame + 0.5f); ++i)
            scene.Frame(kFrame);
    }
    // Read by the shader's own parameter names, so a misnamed parameter shows.
    float Rendered(const char* name) const {
        return *renderer->propertyBlock().GetFloat(Shader::PropertyToID(name));
    }
    float RenderedAlpha() const { return Rendered("_Alpha"); }
};

TEST_F(BarFixture, CreationDetachesAndSetsTeamColours) {
    EXPECT_EQ(bar->transform().parent(), nullptr);
    const auto& block = renderer->propertyBlock();
    EXPECT_EQ(*block.GetColor(Shader::PropertyToID("_HealthColor")), colors.HealthbarColor);
    EXPECT_EQ(*block.GetColor(Shader::PropertyToID("_BackgroundColor")), colors.BackgroundColor);
}

TEST_F(BarFixture, HoldsOneSecondFadesOneSecondThenSleeps) {
    bar->SetHealth(0.4f);
    EXPECT_FLOAT_EQ(Rendered("_Health"), 0.4f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(RenderedAlpha(), 1.f); // still holding
    scene.Frame(kFrame);                   // hold over: the fade starts at 1
    EXPECT_FLOAT_EQ(RenderedAlpha(), 1.f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(RenderedAlpha(), 0.5f);
    Run(0.375f);
    EXPECT_FLOAT_EQ(RenderedAlpha(), 0.125f);
    EXPECT_TRUE(bar->enabled());
    scene.Frame(kFrame);
    EXPECT_FLOAT_EQ(RenderedAlpha(), 0.f);
    EXPECT_FALSE(bar->enabled()); // asleep
    EXPECT_TRUE(renderer->enabled());
    // Asleep it no longer follows the unit.
    const Vec3 before = bar->transform().position();
    unit->transform().SetPosition({5.f, 0.f, 5.f});
    Run(0.3f);
    EXPECT_EQ(bar->transform().position(), before);
}

TEST_F(BarFixture, RapidHitsKeepFullOpacityUntilASecondAfterTheLast) {
    bar->SetHealth(1.f);
    for (int i = 0; i < 5; ++i) {
        Run(0.8f);
        bar->SetHealth(1.f - 0.1f * float(i));
        EXPECT_FLOAT_EQ(RenderedAlpha(), 1.f);
    }
    Run(1.1f);
    EXPECT_FLOAT_EQ(RenderedAlpha(), 1.f);
    Run(0.3f);
    EXPECT_LT(RenderedAlpha(), 1.f);
}

TEST_F(BarFixture, FollowsTargetWithOffsetAndFacesCamera) {
    auto& camObj = scene.CreateObject("cam");
    // Looking straight at the bar, so the bar turns exactly as the camera is turned.
    const Vec3 barAt = unit->transform().position() + Vec3(0.f, 0.8f, 0.f);
    camObj.transform().SetPosition(barAt + Vec3(0.f, 10.f, -10.f));
    camObj.transform().LookAt(barAt);
    bar->cam = &camObj.transform();
    bar->SetHealth(1.f);
    scene.Frame(kFrame);
    EXPECT_EQ(bar->transform().position(), unit->transform().position() + Vec3(0.f, 0.8f, 0.f));
    const Vec3 toBar = math::Normalize(bar->transform().position() - camObj.transform().position());
    EXPECT_NEAR(glm::dot(bar->transform().forward(), toBar), 1.f, 1e-5f);
    // Upright to the viewer: the bar's right is the camera's right.
    EXPECT_NEAR(glm::dot(bar->transform().right(), camObj.transform().right()), 1.f, 1e-4f);
}

TEST_F(BarFixture, DisableHidesAndSetHealthBringsItBack) {
    bar->SetHealth(0.5f);
    bar->Disable();
    EXPECT_FALSE(renderer->enabled());
    EXPECT_FALSE(bar->enabled());
    EXPECT_FLOAT_EQ(RenderedAlpha(), 0.f);
    bar->SetHealth(0.3f);
    EXPECT_TRUE(renderer->enabled());
    EXPECT_TRUE(bar->enabled());
    EXPECT_FLOAT_EQ(RenderedAlpha(), 1.f);
    scene.Frame(kFrame);
    EXPECT_EQ(bar->transform().position(), unit->transform().position() + Vec3(0.f, 0.8f, 0.f));
}

} // namespace
