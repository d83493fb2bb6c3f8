/*
 * Paints the interface's icons into one RGBA atlas and registers a sprite for each. PaintIcons
 * sizes and clears the atlas, then gives each name the next square of a grid eight wide.
 * PaintNamed picks the shapes for that name, and Cell turns each into a signed distance that Shape
 * samples per pixel and Blend composites. Shapes cover what was drawn before them, so the order of
 * calls within an icon is part of the picture.
 */
#include "ui/SpriteArt.h"

#include "engine/core/MathUtil.h"
#include "ui/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using engine::Vec2;
using engine::Vec4;

namespace {

constexpr int kCell = 128;
constexpr float kPi = 3.14159265f;

// One icon's square of the atlas; shapes are in cell units 0..1 with y up, anti-aliased by
// their distance in pixels, composited over what is there.
class Cell {
public:
    Cell(std::vector<std::uint8_t>& atlas, int atlasWidth, int x0, int y0)
        : m_atlas(atlas), m_width(atlasWidth), m_x0(x0), m_y0(y0) {}

    // The function passed in returns a signed distance in cell units, negative inside the shape.
    // It is sampled at the centre of each pixel of the cell.
    template <class Sdf> void Shape(Vec4 colour, Sdf&& sdf) {
        for (int py = 0; py < kCell; ++py)
            for (int px = 0; px < kCell; ++px) {
                // Row 0 of the atlas is v = 0 = the cell's bottom in our uv convention.
                const Vec2 p{(float(px) + 0.5f) / kCell, (float(py) + 0.5f) / kCell};
                const float d = sdf(p) * kCell; // pixels
                // Turns distance into coverage over a band one pixel wide: 0.5 pixels inside or
                // deeper is full, on the edge is half, 0.2 outside is 0.3, and from 0.5 outside on
                // is nothing.
                const float cover = std::clamp(0.5f - d, 0.f, 1.f);
                if (cover > 0.f)
                    Blend(px, py, colour, cover);
            }
    }
    void Circle(Vec2 c, float r, Vec4 colour) {
        Shape(colour, [=](Vec2 p) { return glm::length(p - c) - r; });
    }
    // The radius runs along the middle of the band: r 0.31 with w 0.05 paints from 0.285 to 0.335.
    void Ring(Vec2 c, float r, float w, Vec4 colour) {
        Shape(colour, [=](Vec2 p) { return std::fabs(glm::length(p - c) - r) - 0.5f * w; });
    }
    void Box(Vec2 min, Vec2 max, float r, Vec4 colour) {
        Shape(colour, [=](Vec2 p) { return BoxSdf(p, min, max, r); });
    }
    // Distance to a segment gives round ends, so a line reaches half its width beyond both end
    // points.
    void Line(Vec2 a, Vec2 b, float w, Vec4 colour) {
        Shape(colour, [=](Vec2 p) { return SegmentSdf(p, a, b) - 0.5f * w; });
    }
    // A convex polygon, its corners in either winding.
    void Poly(std::initializer_list<Vec2> pts, Vec4 colour) {
        std::vector<Vec2> v(pts);
        // The sign of the shoelace sum tells the winding: positive for counter-clockwise corners
        // with y up.
        float twiceArea = 0.f;
        for (size_t i = 0; i < v.size(); ++i) {
            const Vec2 a = v[i], b = v[(i + 1) % v.size()];
            twiceArea += a.x * b.y - b.x * a.y;
        }
        // Clockwise corners would turn every edge's normal inwards and paint nothing.
        const float outward = twiceArea < 0.f ? -1.f : 1.f;
        Shape(colour, [v, outward](Vec2 p) {
            float d = -1e9f;
            for (size_t i = 0; i < v.size(); ++i) {
                const Vec2 a = v[i], b = v[(i + 1) % v.size()];
                // Neighbouring corners must differ, because an edge of no length has no direction
                // to normalise.
                const Vec2 e = glm::normalize(b - a);
                const Vec2 n = outward * Vec2{e.y, -e.x};
                // The largest distance over the edges is negative only when the point lies inside
                // all of them. That holds for convex outlines alone, so a concave shape has to be
                // put together from several pieces.
                d = std::max(d, glm::dot(p - a, n));
            }
            return d;
        });
    }

    static float BoxSdf(Vec2 p, Vec2 min, Vec2 max, float r) {
        // The half size is reduced by the corner radius, which the last step adds back all round.
        // A box from 0.1 to 0.9 with r 0.12 has a core half size of 0.28. The radius should not
        // exceed half the shorter side.
        const Vec2 c = 0.5f * (min + max), h = 0.5f * (max - min) - Vec2(r);
        const Vec2 q = glm::abs(p - c) - h;
        return glm::length(glm::max(q, Vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
    }
    static float SegmentSdf(Vec2 p, Vec2 a, Vec2 b) {
        const Vec2 pa = p - a, ba = b - a;
        // Clamping keeps the nearest point between the two ends. The tiny lower bound avoids a
        // division by zero when they coincide, and the result is then the distance to that point.
        const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.f, 1.f);
        return glm::length(pa - ba * h);
    }

private:
    // Source-over blending with straight alpha: the mixed colour is divided by the resulting
    // alpha, so soft edges keep their full colour. White at half coverage on an empty pixel is
    // stored as 255 for the colours and 128 for alpha. The cell must lie inside the atlas, since
    // the index is not checked.
    void Blend(int px, int py, Vec4 c, float cover) {
        std::uint8_t* d = &m_atlas[(size_t(m_y0 + py) * size_t(m_width) + size_t(m_x0 + px)) * 4];
        const float a = c.w * cover;
        const float da = d[3] / 255.f;
        const float oa = a + da * (1.f - a);
        for (int k = 0; k < 3; ++k) {
            const float dc = d[k] / 255.f;
            const float oc = oa > 0.f ? (c[k] * a + dc * da * (1.f - a)) / oa : 0.f;
            d[k] = std::uint8_t(std::clamp(oc, 0.f, 1.f) * 255.f + 0.5f);
        }
        d[3] = std::uint8_t(std::clamp(oa, 0.f, 1.f) * 255.f + 0.5f);
    }
    std::vector<std::uint8_t>& m_atlas;
    int m_width, m_x0, m_y0;
};

const Vec4 kWhite{1.f, 1.f, 1.f, 1.f};
const Vec4 kInk{0.16f, 0.18f, 0.28f, 1.f};
const Vec4 kGold{1.f, 0.78f, 0.16f, 1.f};
const Vec4 kGoldDark{0.85f, 0.52f, 0.05f, 1.f};
const Vec4 kRed{0.93f, 0.25f, 0.27f, 1.f};

void Speaker(Cell& c) {
    c.Box({0.14f, 0.38f}, {0.32f, 0.62f}, 0.03f, kWhite);
    c.Poly({{0.26f, 0.38f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {0.26f, 0.62f}}, kWhite);
}

void Phone(Cell& c) {
    c.Box({0.33f, 0.16f}, {0.67f, 0.84f}, 0.07f, kWhite);
    c.Box({0.38f, 0.26f}, {0.62f, 0.74f}, 0.02f, kInk);
}

void Slash(Cell& c) {
    // The wider ink line goes first and leaves a dark border of 0.03 on either side of the red
    // one.
    c.Line({0.18f, 0.18f}, {0.82f, 0.82f}, 0.14f, kInk);
    c.Line({0.18f, 0.18f}, {0.82f, 0.82f}, 0.08f, kRed);
}

void PaintNamed(Cell& c, const std::string& name) {
    if (name == "coin") {
        // The dark disc sits lower than the gold one, leaving a rim of 0.07 below it that gives
        // the coin its thickness.
        c.Circle({0.5f, 0.47f}, 0.44f, kGoldDark);
        c.Circle({0.5f, 0.52f}, 0.42f, kGold);
        c.Ring({0.5f, 0.52f}, 0.31f, 0.05f, kGoldDark);
        c.Box({0.45f, 0.33f}, {0.55f, 0.71f}, 0.04f, kGoldDark);
        c.Circle({0.36f, 0.7f}, 0.07f, {1.f, 1.f, 0.85f, 0.8f});
    } else if (name == "ad") {
        c.Box({0.1f, 0.2f}, {0.9f, 0.8f}, 0.12f, kWhite);
        c.Poly({{0.4f, 0.33f}, {0.68f, 0.5f}, {0.4f, 0.67f}}, {0.45f, 0.2f, 0.75f, 1.f});
    } else if (name == "gear") {
        for (int i = 0; i < 8; ++i) {
            // Eight teeth, 45 degrees apart. Their inner ends vanish under the disc of radius 0.3,
            // and their round tips reach 0.475 from the centre, just inside the cell.
            const float a = float(i) * kPi / 4.f;
            const Vec2 d{std::cos(a), std::sin(a)};
            c.Line(Vec2(0.5f) + d * 0.2f, Vec2(0.5f) + d * 0.4f, 0.15f, kWhite);
        }
        c.Circle({0.5f, 0.5f}, 0.3f, kWhite);
        c.Circle({0.5f, 0.5f}, 0.12f, {0.25f, 0.3f, 0.45f, 1.f});
    } else if (name == "soundOn" || name == "soundOff") {
        Speaker(c);
        if (name == "soundOn") {
            c.Shape(kWhite, [](Vec2 p) {
                const float ring = std::fabs(glm::length(p - Vec2(0.45f, 0.5f)) - 0.2f) - 0.035f;
                // The maximum of two distances is their intersection: the ring is kept only to the
                // right of x = 0.58, which leaves a sound wave's arc. The second wave does the
                // same with a wider ring.
                return std::max(ring, 0.58f - p.x);
            });
            c.Shape(kWhite, [](Vec2 p) {
                const float ring = std::fabs(glm::length(p - Vec2(0.45f, 0.5f)) - 0.34f) - 0.035f;
                return std::max(ring, 0.6f - p.x);
            });
        } else {
            Slash(c);
        }
    } else if (name == "vibrationOn" || name == "vibrationOff") {
        Phone(c);
        if (name == "vibrationOn")
            for (const float x : {0.2f, 0.8f}) {
                // Three strokes make a zigzag that bends away from the phone: x goes from 0.2 out
                // to 0.14 on the left and from 0.8 to 0.86 on the right.
                c.Line({x, 0.3f}, {x + (x < 0.5f ? -0.06f : 0.06f), 0.42f}, 0.05f, kWhite);
                c.Line({x + (x < 0.5f ? -0.06f : 0.06f), 0.42f}, {x, 0.54f}, 0.05f, kWhite);
                c.Line({x, 0.54f}, {x + (x < 0.5f ? -0.06f : 0.06f), 0.66f}, 0.05f, kWhite);
            }
        else
            Slash(c);
    } else if (name == "bin") {
        c.Box({0.24f, 0.12f}, {0.76f, 0.7f}, 0.07f, kWhite);
        c.Box({0.16f, 0.72f}, {0.84f, 0.82f}, 0.03f, kWhite);
        c.Box({0.4f, 0.8f}, {0.6f, 0.9f}, 0.03f, kWhite);
        for (const float x : {0.38f, 0.5f, 0.62f})
            c.Line({x, 0.22f}, {x, 0.6f}, 0.05f, {0.75f, 0.2f, 0.2f, 1.f});
    } else if (name == "close") {
        c.Line({0.25f, 0.25f}, {0.75f, 0.75f}, 0.16f, kWhite);
        c.Line({0.25f, 0.75f}, {0.75f, 0.25f}, 0.16f, kWhite);
    } else if (name == "list") {
        for (const float x : {0.14f, 0.54f})
            for (const float y : {0.14f, 0.54f})
                c.Box({x, y}, {x + 0.32f, y + 0.32f}, 0.07f, kWhite);
    } else if (name == "noads") {
        c.Box({0.18f, 0.28f}, {0.82f, 0.72f}, 0.1f, kWhite);
        c.Poly({{0.42f, 0.38f}, {0.62f, 0.5f}, {0.42f, 0.62f}}, kInk);
        c.Ring({0.5f, 0.5f}, 0.4f, 0.09f, kRed);
        c.Line({0.22f, 0.78f}, {0.78f, 0.22f}, 0.09f, kRed);
    } else if (name == "health") {
        c.Circle({0.34f, 0.6f}, 0.19f, kRed);
        c.Circle({0.66f, 0.6f}, 0.19f, kRed);
        c.Poly({{0.17f, 0.54f}, {0.5f, 0.14f}, {0.83f, 0.54f}, {0.5f, 0.62f}}, kRed);
    } else if (name == "attack") {
        const Vec4 bolt{1.f, 0.84f, 0.2f, 1.f};
        // The bolt's outline is concave, which Poly cannot fill, so two triangles are joined by a
        // box across the middle.
        c.Poly({{0.56f, 0.92f}, {0.24f, 0.46f}, {0.5f, 0.46f}}, bolt);
        c.Poly({{0.5f, 0.54f}, {0.44f, 0.08f}, {0.76f, 0.54f}}, bolt);
        c.Box({0.36f, 0.46f}, {0.62f, 0.54f}, 0.0f, bolt);
    } else if (name == "rays") {
        for (int i = 0; i < 12; ++i) {
            const float a = float(i) * kPi / 6.f;
            // Each ray spans 0.26 radians, about 15 of the 30 degrees between neighbours, so rays
            // and gaps come out nearly equal.
            const Vec2 d0{std::cos(a - 0.13f), std::sin(a - 0.13f)},
                d1{std::cos(a + 0.13f), std::sin(a + 0.13f)};
            c.Poly({{0.5f, 0.5f}, Vec2(0.5f) + d0 * 0.5f, Vec2(0.5f) + d1 * 0.5f}, {1.f, 0.95f, 0.7f, 0.55f});
        }
        c.Shape({0.f, 0.f, 0.f, 0.f}, [](Vec2) { return 1.f; });
    } else if (name == "badge") {
        c.Circle({0.5f, 0.46f}, 0.44f, {0.1f, 0.12f, 0.25f, 0.6f});
        c.Circle({0.5f, 0.5f}, 0.42f, {0.95f, 0.45f, 0.15f, 1.f});
        c.Ring({0.5f, 0.5f}, 0.38f, 0.04f, {1.f, 0.8f, 0.4f, 1.f});
    } else {
        c.Circle({0.5f, 0.5f}, 0.4f, kWhite);
    }
}

// Must list the same names as the branches of PaintNamed: one added only there would be painted,
// yet KnownIcon would deny it.
constexpr const char* kKnown[] = {"coin",        "ad",           "gear",   "soundOn", "soundOff",
                                  "vibrationOn", "vibrationOff", "bin",    "close",   "list",
                                  "noads",       "health",       "attack", "rays",    "badge"};

} // namespace

bool KnownIcon(const std::string& name) {
    return std::find(std::begin(kKnown), std::end(kKnown), name) != std::end(kKnown);
}

void PaintIcons(UiSprites& sprites, const std::vector<std::string>& icons) {
    const int count = int(icons.size());
    const int columns = 8;
    // Rounds up to whole rows and keeps at least one, so an empty list still yields an atlas of
    // 1024 by 128. Fifteen icons need two rows.
    const int rows = std::max(1, (count + columns - 1) / columns);
    sprites.atlasWidth = columns * kCell;
    sprites.atlasHeight = rows * kCell;
    // Every byte starts at zero, so the shapes are blended onto full transparency and nothing of
    // an earlier atlas remains.
    sprites.atlas.assign(size_t(sprites.atlasWidth) * size_t(sprites.atlasHeight) * 4, 0);
    ++sprites.atlasRevision;
    int index = 0;
    auto place = [&](const std::string& name, auto&& paint) {
        // Cells fill row by row: index 9 lands in column 1 of row 1, at pixel 128, 128.
        const int x0 = (index % columns) * kCell, y0 = (index / columns) * kCell;
        Cell cell(sprites.atlas, sprites.atlasWidth, x0, y0);
        paint(cell);
        engine::ui::Sprite s;
        s.name = name;
        s.kind = engine::ui::Sprite::Kind::Atlas;
        s.texture = UiSprites::kAtlasTexture;
        // The corners are pulled in by half a texel, so that linear filtering at the sprite's edge
        // does not mix in the neighbouring icon. In an atlas 1024 wide the first cell runs from
        // 0.5/1024 to 127.5/1024.
        s.uv0 = {(float(x0) + 0.5f) / float(sprites.atlasWidth),
                 (float(y0) + 0.5f) / float(sprites.atlasHeight)};
        s.uv1 = {(float(x0 + kCell) - 0.5f) / float(sprites.atlasWidth),
                 (float(y0 + kCell) - 0.5f) / float(sprites.atlasHeight)};
        s.aspect = 1.f;
        sprites.Add(std::move(s));
        ++index;
    };
    for (const std::string& name : icons)
        place(name, [&](Cell& c) { PaintNamed(c, name); });
}
