/*
 * Tests how the 2D draw list packs quads into vertices and groups them into batches by texture, in
 * the order they were added. One test follows a run of mixed quads through its splits; the other
 * reads the vertices of a single rounded rectangle. Clear starts a new list, so each test calls it
 * before drawing.
 */
#include "engine/render/Draw2D.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::render;

TEST(DrawList2D, RunsSplitOnlyWhereTheTextureChangesAndUntexturedQuadsJoinAnyRun) {
    DrawList2D list;
    list.Clear({540.f, 960.f});
    const Corners box = Corners::Axis({0.f, 0.f}, {10.f, 10.f});
    const Colour8 white{};
    list.Solid(box, white);                                                      // opens a run
    list.Textured(2, Draw2DMode::Glyph, box, {0.f, 0.f}, {1.f, 1.f}, white);     // the run takes texture 2
    list.RoundedRect(box, {10.f, 10.f}, 3.f, 1.f, {white, white, white, white}); // stays in it
    list.Textured(2, Draw2DMode::Glyph, box, {0.f, 0.f}, {1.f, 1.f}, white);
    list.Textured(3, Draw2DMode::Sprite, box, {0.f, 0.f}, {1.f, 1.f}, white); // new run
    list.Solid(box, white);
    list.Textured(2, Draw2DMode::Glyph, box, {0.f, 0.f}, {1.f, 1.f}, white); // back to 2: new run, order kept
    const auto b = list.batches();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].texture, 2);
    EXPECT_EQ(b[0].firstQuad, 0u);
    // Quads 0 to 3 share texture 2, quads 4 and 5 go with texture 3, and quad 6 opens the third
    // batch; 7 quads of 4 vertices make 28.
    EXPECT_EQ(b[0].quadCount, 4u);
    EXPECT_EQ(b[1].texture, 3);
    EXPECT_EQ(b[1].quadCount, 2u);
    EXPECT_EQ(b[2].texture, 2);
    EXPECT_EQ(b[2].firstQuad, 6u);
    EXPECT_EQ(list.vertices().size(), 7u * 4u);

    list.Clear({100.f, 100.f});
    EXPECT_TRUE(list.batches().empty());
    EXPECT_EQ(list.quadCount(), 0u);
}

TEST(DrawList2D, RoundedRectCarriesLocalPositionsAndItsShape) {
    DrawList2D list;
    list.Clear({100.f, 100.f});
    const Colour8 top = Colour8::From({1.f, 0.f, 0.f, 1.f}), bottom = Colour8::From({0.f, 0.f, 1.f, 0.5f});
    list.RoundedRect(Corners::Axis({10.f, 20.f}, {50.f, 40.f}), {40.f, 20.f}, 6.f, 1.5f,
                     {bottom, bottom, top, top});
    const auto v = list.vertices();
    ASSERT_EQ(v.size(), 4u);
    // Local positions count from the centre: a size of 40 by 20 gives corners at (-20, -10) and
    // (20, 10), and the shape holds the same halves.
    EXPECT_EQ(v[0].uv, Vec2(-20.f, -10.f));
    EXPECT_EQ(v[2].uv, Vec2(20.f, 10.f));
    EXPECT_EQ(v[2].pos, Vec2(50.f, 40.f));
    for (const auto& x : v) {
        EXPECT_EQ(x.shape[0], 20.f);
        EXPECT_EQ(x.shape[1], 10.f);
        EXPECT_EQ(x.shape[2], 6.f);
        EXPECT_EQ(x.shape[3], 1.5f);
        EXPECT_EQ(x.mode, static_cast<float>(Draw2DMode::RoundedRect));
    }
    EXPECT_EQ(v[0].colour.b, 255);
    // Half alpha is 0.5 * 255 = 127.5, which rounds up to 128.
    EXPECT_EQ(v[0].colour.a, 128);
    EXPECT_EQ(v[3].colour.r, 255);
}
