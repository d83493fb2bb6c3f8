/*
 * Checks that an offscreen window gives a usable GL context, reads its pixels back with the top
 * row first and can be resized, and that a visible window on a driver that shows nothing is
 * refused. The offscreen tests open through one helper and then call GL directly, so the context
 * must be current once the window is open. The row flip is tested alone on plain bytes, with no
 * window.
 */
#include "engine/platform/Window.h"

#include <cstdlib>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

std::unique_ptr<Window> OpenOffscreen(PixelSize size) {
    WindowDef def;
    def.mode = WindowDef::Mode::Offscreen;
    def.size = size;
    std::string error;
    auto window = Window::Open(def, error);
    // EXPECT and not ASSERT, because ASSERT works only in functions that return void; callers
    // assert the pointer themselves before they use it.
    EXPECT_TRUE(window) << error;
    return window;
}

TEST(Window, OffscreenGivesACoreContextOfTheAskedSizeAndReadsBackTopRowFirst) {
    auto window = OpenOffscreen({64, 48});
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->offscreen());
    EXPECT_EQ(window->videoDriver(), "offscreen");
    EXPECT_GE(epoxy_gl_version(), 33);
    EXPECT_EQ(window->drawableSize().width, 64);
    EXPECT_EQ(window->drawableSize().height, 48);

    // Blue everywhere, red in the GL's top 8 rows (y counts up from the bottom there).
    glViewport(0, 0, 64, 48);
    glClearColor(0.f, 0.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // Rows 40 to 47 of 48 counted from the bottom are rows 0 to 7 counted from the top, so row 7
    // must read red and row 8 blue.
    glScissor(0, 40, 64, 8);
    glClearColor(1.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    std::vector<std::uint8_t> pixels;
    window->ReadPixels(pixels);
    ASSERT_EQ(pixels.size(), 64u * 48u * 4u);
    auto at = [&](int x, int yFromTop) { return &pixels[(size_t(yFromTop) * 64u + size_t(x)) * 4u]; };
    EXPECT_EQ(at(10, 0)[0], 255);
    EXPECT_EQ(at(10, 0)[2], 0);
    EXPECT_EQ(at(10, 7)[0], 255);
    EXPECT_EQ(at(10, 8)[0], 0);
    EXPECT_EQ(at(10, 47)[2], 255);
    EXPECT_EQ(at(63, 47)[3], 255);
}

TEST(Window, ResizeChangesTheDrawable) {
    auto window = OpenOffscreen({100, 200});
    ASSERT_TRUE(window);
    window->Resize({120, 80});
    EXPECT_EQ(window->drawableSize().width, 120);
    EXPECT_EQ(window->drawableSize().height, 80);
}

TEST(Window, AVisibleWindowOnAnInvisibleDriverIsRefusedWithOneLine) {
    // Without a display SDL picks a driver that shows nothing; a window nobody sees must
    // not pass for a game.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowDef def;
    std::string error;
    auto window = Window::Open(def, error);
    EXPECT_FALSE(window);
    // rfind with start 0 can match at the beginning only, so this is a prefix test.
    EXPECT_EQ(error.rfind("slotfront: cannot open a window (", 0), 0u) << error;
    EXPECT_NE(error.find("offscreen"), std::string::npos) << error;
    EXPECT_TRUE(error.ends_with("); use --headless")) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(Window, FlipRowsSwapsTopAndBottom) {
    struct Case {
        int height;
        std::vector<std::uint8_t> before, after;
    };
    const Case cases[] = {
        {1, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {2, {1, 1, 1, 1, 2, 2, 2, 2}, {2, 2, 2, 2, 1, 1, 1, 1}},
        {3, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}, {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rows = c.before;
        // At width 1 a row is 4 bytes, one pixel; with height 3 the middle row keeps its place.
        FlipRows(rows, 1, c.height);
        EXPECT_EQ(rows, c.after) << "height " << c.height;
    }
}

} // namespace
} // namespace engine
