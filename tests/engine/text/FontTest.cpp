#include "engine/text/Font.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;
using engine::text::Font;
using engine::text::FontDef;
using engine::text::GlyphQuad;

namespace {

// One bake for the whole program: baking is the slow part.
const Font& Dejavu() {
    static const Font font = [] {
        std::string error;
        auto f = Font::Load(FontDef{Font::DefaultPath()}, &error);
        if (!f) {
            ADD_FAILURE() << error;
            std::abort();
        }
        return std::move(*f);
    }();
    return font;
}

// Highest atlas value inside a glyph's box.
int Peak(const Font& font, char c) {
    const auto& g = font.glyph(c);
    const int x0 = static_cast<int>(g.u0 * font.atlasWidth()),
              x1 = static_cast<int>(g.u1 * font.atlasWidth());
    const int y0 = static_cast<int>(g.v0 * font.atlasHeight()),
              y1 = static_cast<int>(g.v1 * font.atlasHeight());
    int peak = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            peak = std::max<int>(peak, font.atlas()[static_cast<std::size_t>(y * font.atlasWidth() + x)]);
        }
    }
    return peak;
}

} // namespace

TEST(Font, EveryPrintableGlyphIsBakedInsideTheAtlasAndSpaceDrawsNothing) {
    const Font& font = Dejavu();
    EXPECT_FALSE(font.glyph(' ').visible);
    EXPECT_GT(font.glyph(' ').advance, 0.f);
    for (char c = '!'; c <= '~'; ++c) {
        const auto& g = font.glyph(c);
        ASSERT_TRUE(g.visible) << c;
        EXPECT_GE(g.u0, 0.f) << c;
        EXPECT_LE(g.u1, 1.f) << c;
        EXPECT_LT(g.u0, g.u1) << c;
        EXPECT_LT(g.v0, g.v1) << c;
        EXPECT_LE(g.v1, 1.f) << c;
        EXPECT_LT(g.x0, g.x1) << c;
        EXPECT_LT(g.y0, g.y1) << c;
        // The inside of the outline lies above the on-edge value.
        EXPECT_GT(Peak(font, c), font.def().onEdge) << c;
    }
    // The box of a glyph without a descender starts near the baseline minus the padding;
    // one with a descender reaches lower.
    EXPECT_LT(font.glyph('g').y0, font.glyph('a').y0 - 4.f);
    EXPECT_GT(font.glyph('A').y1, font.glyph('a').y1);
}

TEST(Font, BytesOutsideTheBakedRangeDrawAsQuestionMarks) {
    const Font& font = Dejavu();
    for (const char c : {'\0', '\n', '\x7f', '\xc3'}) {
        EXPECT_EQ(&font.glyph(c), &font.glyph('?'));
    }
}

TEST(Font, MeasuredWidthScalesWithSizeAndCountsAdvancesAndKerning) {
    const Font& font = Dejavu();
    const float bake = font.bakeSize();
    EXPECT_FLOAT_EQ(font.MeasureWidth("", 40.f), 0.f);
    EXPECT_FLOAT_EQ(font.MeasureWidth("A", bake), font.glyph('A').advance);
    const float av = font.glyph('A').advance + font.glyph('V').advance + font.kerning('A', 'V');
    EXPECT_FLOAT_EQ(font.MeasureWidth("AV", bake), av);
    // DejaVu kerns A and V together; digits are tabular and never kerned.
    EXPECT_LT(font.kerning('A', 'V'), 0.f);
    EXPECT_FLOAT_EQ(font.MeasureWidth("1000", bake), 4.f * font.glyph('0').advance);
    EXPECT_NEAR(font.MeasureWidth("Area 5", 2.f * bake), 2.f * font.MeasureWidth("Area 5", bake), 1e-3f);
    EXPECT_GT(font.MeasureWidth("WWW", 40.f), font.MeasureWidth("iii", 40.f) * 2.f);
}

TEST(Font, LayoutPlacesOneQuadPerVisibleByteAlongTheBaseline) {
    const Font& font = Dejavu();
    std::vector<GlyphQuad> quads;
    const float size = 96.f;
    const float end = font.LayoutLine("$1 K", size, {100.f, 50.f}, quads);
    ASSERT_EQ(quads.size(), 3u); // the space has no quad
    EXPECT_EQ(quads[0].index, 0u);
    EXPECT_EQ(quads[1].index, 1u);
    EXPECT_EQ(quads[2].index, 3u);
    EXPECT_NEAR(end, 100.f + font.MeasureWidth("$1 K", size), 1e-3f);
    const float k = size / font.bakeSize();
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const auto& q = quads[i];
        EXPECT_LT(q.y0, 50.f);
        EXPECT_GT(q.y1, 50.f);
        EXPECT_LT(q.x0, q.x1);
        if (i > 0) {
            EXPECT_GT(q.x0, quads[i - 1].x0);
        }
    }
    // The quad's bottom edge samples the glyph bitmap's last row (v grows downwards in the
    // atlas, upwards on screen).
    const auto& k1 = font.glyph('K');
    EXPECT_FLOAT_EQ(quads[2].v0, k1.v1);
    EXPECT_FLOAT_EQ(quads[2].v1, k1.v0);
    EXPECT_NEAR(quads[2].y1 - quads[2].y0, (k1.y1 - k1.y0) * k, 1e-3f);
    // Laying out again appends after what is there.
    font.LayoutLine("ab", size, {0.f, 0.f}, quads);
    EXPECT_EQ(quads.size(), 5u);
}

TEST(Font, MetricsSpanTheBakeSizeAndScale) {
    const Font& font = Dejavu();
    const auto m = font.Metrics(font.bakeSize());
    EXPECT_NEAR(m.ascent + m.descent, font.bakeSize(), 0.5f);
    EXPECT_GE(m.lineHeight, m.ascent + m.descent);
    EXPECT_NEAR(font.Metrics(2.f * font.bakeSize()).ascent, 2.f * m.ascent, 1e-3f);
}

TEST(Font, LoadFailuresNameTheFileAndTheFault) {
    std::string error;
    EXPECT_FALSE(Font::Load(FontDef{"/nonexistent/font.ttf"}, &error));
    EXPECT_EQ(error, "/nonexistent/font.ttf: cannot open the font file");
    const std::vector<std::uint8_t> junk(64, 0x41);
    EXPECT_FALSE(Font::FromMemory(junk, FontDef{}, &error));
    EXPECT_EQ(error, "not a TrueType font");
    FontDef tiny{Font::DefaultPath()};
    tiny.bakeSize = 0.f;
    EXPECT_FALSE(Font::Load(tiny, &error));
    EXPECT_NE(error.find("bake settings out of range"), std::string::npos);
}
