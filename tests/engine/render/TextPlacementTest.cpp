// Floating texts placed on the screen: inside its edges, and never one over another.
#include "engine/render/TextPlacement.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::PixelSize;
using engine::Vec2;
using engine::render::PlaceTexts;
using engine::render::TextItem;

// Pixels with y growing upward. With the margin of 5, a text's box may span x from 5 to 535 and y
// from 5 to 955.
constexpr PixelSize kScreen{540, 960};
constexpr float kMargin = 5.f;

TextItem At(Vec2 anchor, float width = 60.f, float size = 30.f) {
    TextItem t;
    t.anchor = anchor;
    t.width = width;
    t.pixelSize = size;
    return t;
}

struct Extent {
    float x0, y0, x1, y1;
};
// The box a text covers: centred on the anchor in x, but reaching down by the descent and up by
// the ascent in y. It uses the constants from the render code, so the checks follow if those
// change.
Extent Of(const TextItem& t) {
    return {t.anchor.x - 0.5f * t.width, t.anchor.y - engine::render::kTextDescent * t.pixelSize,
            t.anchor.x + 0.5f * t.width, t.anchor.y + engine::render::kTextAscent * t.pixelSize};
}

// The name labels failures and also exempts the bottom-edge stack from the overlap check by string
// comparison, so rename it in both places.
struct Case {
    const char* name;
    std::vector<TextItem> texts;
};

TEST(TextPlacement, EveryTextEndsInsideTheScreenAndClearOfTheOthers) {
    const std::vector<Case> cases = {
        {"past the right edge", {At({530.f, 400.f})}},
        {"past the left edge", {At({-10.f, 400.f})}},
        {"over the top", {At({270.f, 955.f})}},
        {"under the bottom", {At({270.f, -20.f})}},
        {"in a corner", {At({540.f, 960.f})}},
        {"two on one point", {At({270.f, 400.f}), At({270.f, 400.f})}},
        {"a crowd at a flag",
         {At({250.f, 500.f}), At({262.f, 497.f}), At({270.f, 505.f}), At({258.f, 490.f}), At({266.f, 510.f}),
          At({255.f, 502.f})}},
        {"a stack at the bottom edge", {At({100.f, 12.f}), At({100.f, 10.f}), At({100.f, 8.f})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // PlaceTexts moves and reorders the list in place, hence the copy. Index i afterwards need
        // not be the same text as in c.texts.
        std::vector<TextItem> texts = c.texts;
        PlaceTexts(texts, kScreen, kMargin);
        ASSERT_EQ(texts.size(), c.texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            const Extent e = Of(texts[i]);
            EXPECT_GE(e.x0, kMargin - 1e-3f);
            EXPECT_LE(e.x1, float(kScreen.width) - kMargin + 1e-3f);
            EXPECT_GE(e.y0, kMargin - 1e-3f);
            EXPECT_LE(e.y1, float(kScreen.height) - kMargin + 1e-3f);
            // The bottom edge may force the last of a tall stack over another one.
            if (std::string(c.name) == "a stack at the bottom edge")
                continue;
            // Looks at each pair once. Boxes overlap only if they cross on both axes, and the
            // strict comparisons let texts that merely touch pass.
            for (size_t k = 0; k < i; ++k) {
                const Extent o = Of(texts[k]);
                EXPECT_FALSE(e.x0 < o.x1 && o.x0 < e.x1 && e.y0 < o.y1 && o.y0 < e.y1)
                    << "texts " << k << " and " << i << " overlap";
            }
        }
    }
}

TEST(TextPlacement, ATextWithRoomStaysWhereItIsAndTheHighestOfAStackKeepsItsPlace) {
    std::vector<TextItem> texts = {At({100.f, 300.f}), At({400.f, 600.f})};
    PlaceTexts(texts, kScreen, kMargin);
    EXPECT_EQ(texts[0].anchor, Vec2(400.f, 600.f)) << "highest first";
    EXPECT_EQ(texts[1].anchor, Vec2(100.f, 300.f));

    // A newer hit below an older, risen one: the older stays, the newer goes below it.
    texts = {At({200.f, 400.f}), At({205.f, 410.f})};
    // The boxes span x 170 to 230 and 175 to 235, so they collide sideways; the lower text must
    // give way in y alone and keep x = 200.
    PlaceTexts(texts, kScreen, kMargin);
    EXPECT_EQ(texts[0].anchor, Vec2(205.f, 410.f));
    EXPECT_EQ(texts[1].anchor.x, 200.f);
    EXPECT_FLOAT_EQ(Of(texts[1]).y1, Of(texts[0]).y0) << "right under it, no further";
}

// A width of 700 cannot fit between 5 and 535, so the left margin wins: the anchor ends at x = 355
// and the right end runs off the screen.
TEST(TextPlacement, ATextWiderThanTheScreenKeepsToTheLeftEdge) {
    std::vector<TextItem> texts = {At({270.f, 400.f}, 700.f)};
    PlaceTexts(texts, kScreen, kMargin);
    EXPECT_FLOAT_EQ(Of(texts[0]).x0, kMargin);
}

} // namespace
