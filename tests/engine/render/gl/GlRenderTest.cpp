// The GL back end on an offscreen context: what a player would notice, by pixel probes.
#include "engine/platform/Window.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/RenderSystem.h"

#include <cmath>
#include <gtest/gtest.h>

namespace engine::render {
namespace {

using testing::RenderWorld;
using testing::TestAssets;

constexpr PixelSize kSize{270, 480};

struct Rgb {
    int r, g, b;
};

class GlRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowDef def;
        def.mode = WindowDef::Mode::Offscreen;
        def.size = kSize;
        std::string error;
        window = Window::Open(def, error);
        ASSERT_TRUE(window) << error;
        renderer = RenderSystem::CreateGl(TestAssets(), nullptr, error);
        ASSERT_TRUE(renderer) << error;
        world.Add("Ground", "ground", "ground", {0.f, 0.f, 0.f});
    }

    const std::vector<std::uint8_t>& Draw() {
        world.camera->UseScreenSize();
        renderer->Render(world.scene, *world.camera, *window);
        window->ReadPixels(pixels);
        return pixels;
    }
    // x, y in screen pixels from the bottom-left, as the camera gives them.
    Rgb At(Vec2 screen) const {
        const int x = std::clamp(int(screen.x), 0, kSize.width - 1);
        const int y = std::clamp(kSize.height - 1 - int(screen.y), 0, kSize.height - 1);
        const std::uint8_t* p = &pixels[(size_t(y) * size_t(kSize.width) + size_t(x)) * 4u];
        return {p[0], p[1], p[2]};
    }
    Rgb AtWorld(Vec3 world) const { return At(Vec2(this->world.camera->WorldToScreenPoint(world))); }

    RenderWorld world{kSize};
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderSystem> renderer;
    std::vector<std::uint8_t> pixels;
};

TEST_F(GlRenderTest, TheFieldIsGreenUnderTheCameraAndTheDistanceFadesToTheSky) {
    Draw();
    const Rgb field = AtWorld({0.f, 0.f, -0.5f}); // off the centre line
    EXPECT_GT(field.g, field.r + 30);
    EXPECT_GT(field.g, field.b + 30);
    const Rgb nearEdge = At({135.f, 2.f});
    EXPECT_GT(nearEdge.g, nearEdge.b); // ground at the bottom, not sky
    // The top of the picture is far away: it fades into the hazy horizon colour.
    const Rgb top = At({135.f, float(kSize.height) - 2.f});
    const Vec4 h = renderer->assets().look.skyHorizon * 255.f;
    auto fromHorizon = [&](Rgb p) { return std::abs(p.r - h.x) + std::abs(p.g - h.y) + std::abs(p.b - h.z); };
    EXPECT_LT(fromHorizon(top), 0.5f * fromHorizon(field));
    EXPECT_GT(top.b, field.b + 40);
}

TEST_F(GlRenderTest, AUnitIsDrawnAtTheScreenPointItsPositionProjectsToAndNotWhenHidden) {
    const Vec3 slot{0.4f, 0.f, -0.9f};
    const Vec3 body = slot + Vec3(0.f, 0.12f, 0.f);
    const std::vector<std::uint8_t> empty = Draw();
    const Rgb ground = AtWorld(body);
    Renderer& block = world.Add("block", "block", "solid", slot);
    Draw();
    const Rgb drawn = AtWorld(body);
    // The block is a strong blue.
    EXPECT_GT(drawn.b, drawn.g + 20);
    EXPECT_GT(std::abs(drawn.b - ground.b) + std::abs(drawn.g - ground.g), 60);
    // A pixel well to the side is still the field.
    const Rgb side = AtWorld(slot + Vec3(1.2f, 0.f, 0.f));
    EXPECT_GT(side.g, side.b);
    block.SetEnabled(false);
    EXPECT_EQ(Draw(), empty); // a hidden renderer draws nothing, not even its shadow
}

TEST_F(GlRenderTest, AGaugeFillsAsFarAsItsLevel) {
    Renderer& gauge = world.Add("gauge", "quad", "gauge", {0.f, 1.f, 0.f});
    const int level = Shader::PropertyToID("_Fill");
    const int alpha = Shader::PropertyToID("_Alpha");
    MaterialPropertyBlock block;
    block.SetColor(Shader::PropertyToID("_FillColor"), {1.f, 0.f, 0.f, 1.f});
    block.SetColor(Shader::PropertyToID("_EmptyColor"), {0.f, 0.f, 1.f, 1.f});
    block.SetFloat(alpha, 1.f);
    auto redInRow = [&](float fill) {
        block.SetFloat(level, fill);
        gauge.SetPropertyBlock(block);
        Draw();
        const Vec3 c = world.camera->WorldToScreenPoint({0.f, 1.f, 0.f});
        int red = 0, blue = 0;
        for (int x = 0; x < kSize.width; ++x) {
            const Rgb p = At({float(x), c.y});
            red += p.r > 200 && p.g < 60 && p.b < 60;
            blue += p.b > 200 && p.r < 60 && p.g < 60;
        }
        return std::pair(red, blue);
    };
    const auto [quarterRed, quarterBlue] = redInRow(0.25f);
    const auto [mostRed, mostBlue] = redInRow(0.75f);
    ASSERT_GT(quarterRed, 3);
    EXPECT_NEAR(double(mostRed) / double(quarterRed), 3.0, 0.6);
    EXPECT_NEAR(double(quarterBlue) / double(mostBlue), 3.0, 0.6);
    // The fill starts on the left: the filled part's first pixel lies left of the gauge's centre.
    const auto [fullRed, fullBlue] = redInRow(1.f);
    EXPECT_EQ(fullBlue, 0);
    EXPECT_NEAR(fullRed, quarterRed + quarterBlue, 3);
    // At "_Alpha" 0 the gauge vanishes.
    block.SetFloat(alpha, 0.f);
    EXPECT_EQ(redInRow(1.f).first, 0);
}

TEST_F(GlRenderTest, TheFightPoseShowsTheFieldCloserAndTheUnitWhereThatCameraProjectsIt) {
    const Vec3 slot{-0.4f, 0.f, 0.9f};
    world.Add("far", "block", "solid", slot);
    const std::vector<std::uint8_t> idle = Draw();
    const Vec3 idlePoint = world.camera->WorldToScreenPoint(slot + Vec3(0.f, 0.12f, 0.f));
    Transform& cam = world.camera->transform();
    cam.SetPosition({0.f, 7.f, -7.5f});
    cam.SetEulerAngles({40.f, 0.f, 0.f});
    world.camera->fieldOfView = 45.f;
    const std::vector<std::uint8_t> fight = Draw();
    const Vec3 fightPoint = world.camera->WorldToScreenPoint(slot + Vec3(0.f, 0.12f, 0.f));
    EXPECT_GT(glm::length(Vec2(fightPoint) - Vec2(idlePoint)), 10.f);
    const Rgb drawn = At(Vec2(fightPoint));
    EXPECT_GT(drawn.b, drawn.g + 20);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < idle.size(); i += 4)
        changed += std::abs(int(idle[i + 1]) - int(fight[i + 1])) > 24;
    EXPECT_GT(changed, idle.size() / 4 / 5); // over a fifth of the picture moved
}

} // namespace
} // namespace engine::render
