// Unit pictures drawn offscreen and read back: a transparent background, the model's own
// colours, smooth edges, and the window's framebuffer left as it was.
#include "engine/render/gl/IconRenderer.h"

#include "engine/platform/Window.h"
#include "engine/render/IconModel.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/gl/RenderSystem.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

constexpr int kPixels = 64;

class IconRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowDef def;
        def.mode = WindowDef::Mode::Offscreen;
        def.size = {90, 160};
        std::string error;
        window = Window::Open(def, error);
        ASSERT_TRUE(window) << error;
        renderer = RenderSystem::CreateGl(testing::TestAssets(), nullptr, error);
        ASSERT_TRUE(renderer) << error;
        icons = gl::IconRenderer::Create(kPixels, 4, error);
        ASSERT_TRUE(icons) << error;
    }

    std::vector<std::uint8_t> Picture(const char* mesh) {
        Scene scene;
        GameObject& root = scene.CreateObject("unit");
        auto& r = root.AddComponent<Renderer>();
        r.mesh = mesh;
        r.material = "solid";
        FrameList frame;
        BuildIconFrame(CollectIconModel(root, renderer->assets()), renderer->assets(), IconView{},
                       icons->drawnPixels(), frame);
        std::vector<std::uint8_t> out(size_t(kPixels) * kPixels * 4u);
        EXPECT_TRUE(icons->Render(renderer->backend(), frame, out));
        return out;
    }
    static const std::uint8_t* At(const std::vector<std::uint8_t>& p, int x, int y) {
        return &p[(size_t(y) * kPixels + size_t(x)) * 4u];
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<RenderSystem> renderer;
    std::unique_ptr<gl::IconRenderer> icons;
};

TEST_F(IconRendererTest, TheModelStandsOnATransparentPictureInItsOwnColourWithSoftEdges) {
    const std::vector<std::uint8_t> block = Picture("block");
    int opaque = 0, partial = 0;
    for (int y = 0; y < kPixels; ++y)
        for (int x = 0; x < kPixels; ++x) {
            const int a = At(block, x, y)[3];
            opaque += a == 255;
            partial += a > 0 && a < 255;
        }
    // The corners stay clear; the model covers a good part of the picture.
    for (auto [x, y] : {std::pair{0, 0}, {kPixels - 1, 0}, {0, kPixels - 1}, {kPixels - 1, kPixels - 1}})
        EXPECT_EQ(At(block, x, y)[3], 0) << x << "," << y;
    EXPECT_GT(opaque, kPixels * kPixels / 6);
    EXPECT_GT(partial, kPixels / 2) << "edges averaged from the samples";
    // The block is blue: the picture's opaque pixels lean blue.
    long r = 0, b = 0;
    for (size_t i = 0; i < block.size(); i += 4)
        if (block[i + 3] == 255)
            r += block[i], b += block[i + 2];
    EXPECT_GT(b, r + r / 2);

    // Another model gives another picture.
    const std::vector<std::uint8_t> cross = Picture("cross");
    size_t differ = 0;
    for (size_t i = 3; i < block.size(); i += 4)
        differ += std::abs(int(block[i]) - int(cross[i])) > 128;
    EXPECT_GT(differ, block.size() / 4 / 20);
}

TEST_F(IconRendererTest, TheWindowDrawsAsBeforeAfterAPicture) {
    testing::RenderWorld world{{90, 160}};
    world.Add("Ground", "ground", "ground", {0.f, 0.f, 0.f});
    std::vector<std::uint8_t> before, after;
    renderer->Render(world.scene, *world.camera, *window);
    window->ReadPixels(before);
    Picture("block");
    renderer->Render(world.scene, *world.camera, *window);
    window->ReadPixels(after);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(before, after);
    // And the window's picture is opaque: the icons' transparent clear did not leak into it.
    EXPECT_EQ(after[3], 255);

    // A frame of the wrong size is refused, not drawn over the neighbours of the buffer.
    FrameList wrong;
    wrong.viewport = {kPixels, kPixels};
    std::vector<std::uint8_t> out(size_t(kPixels) * kPixels * 4u);
    EXPECT_FALSE(icons->Render(renderer->backend(), wrong, out));
    std::vector<std::uint8_t> tooSmall(16);
    FrameList right;
    right.viewport = {icons->drawnPixels(), icons->drawnPixels()};
    EXPECT_FALSE(icons->Render(renderer->backend(), right, tooSmall));
}

} // namespace
} // namespace engine::render
