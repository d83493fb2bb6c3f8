#pragma once

// The screen-space draw list: what the interface (and floating texts) hand the renderer each
// frame. Plain data only, no GL: tests read it back, and the GL pass streams it as one vertex
// buffer with one draw per run of quads sharing a texture.
//
// Coordinates are drawable pixels with the origin at the bottom-left and y growing upwards.

#include "engine/core/MathUtil.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine::render {

// 0 draws no texture (solid and rounded-rect quads); other ids name a Texture2D of the frame.
using TextureId = std::uint16_t;
inline constexpr TextureId kNoTexture = 0;

enum class Draw2DMode : std::uint8_t {
    Solid = 0,       // flat colour
    Glyph = 1,       // one-channel distance-field atlas: coverage from the outline at 0.5
    RoundedRect = 2, // rounded rectangle evaluated per pixel from its size and corner radius
    Sprite = 3,      // RGBA texture times colour
};

// A CPU image the pass uploads (again whenever `revision` changes). One channel (a glyph
// atlas) or four (RGBA sprites, premultiplied alpha is not used).
struct Texture2D {
    TextureId id = kNoTexture;
    int width = 0;
    int height = 0;
    int channels = 4;
    std::uint32_t revision = 0;
    std::span<const std::uint8_t> pixels; // rows from v = 0, tightly packed
};

struct Colour8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    static Colour8 From(Vec4 c) {
        auto q = [](float v) {
            v = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
            return static_cast<std::uint8_t>(v * 255.f + 0.5f);
        };
        return {q(c.x), q(c.y), q(c.z), q(c.w)};
    }
};

// 40 bytes. `uv` is the texture point for Glyph and Sprite; for RoundedRect it is the
// pixel position relative to the rectangle's centre, and `shape` holds its half width, half
// height, corner radius and edge softness in pixels (a large softness makes a shadow). For
// Glyph, shape[0] moves the edge outwards (0 = the glyph's own outline, about 0.25 for a
// thick outline) and shape[1] softens it (0 = crisp).
struct Vertex2D {
    Vec2 pos;
    Vec2 uv;
    Colour8 colour;
    float shape[4];
    float mode;
};
static_assert(sizeof(Vertex2D) == 40);

// Quads drawn back to front in one texture run.
struct Draw2DBatch {
    TextureId texture = kNoTexture;
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
};

// The four corners of a quad, counter-clockwise from the bottom-left of its own frame (so a
// rotated widget passes its rotated corners).
struct Corners {
    Vec2 p[4];
    static Corners Axis(Vec2 min, Vec2 max) { return {{min, {max.x, min.y}, max, {min.x, max.y}}}; }
};

class DrawList2D {
public:
    void Clear(Vec2 viewport) {
        m_viewport = viewport;
        m_vertices.clear();
        m_batches.clear();
    }

    // A flat quad; per-corner colours give gradients (bottom-left, bottom-right, top-right,
    // top-left).
    void Solid(const Corners& c, const Colour8 (&colours)[4]) {
        Emit(kNoTexture, c, {}, colours, {0.f, 0.f, 0.f, 0.f}, Draw2DMode::Solid);
    }
    void Solid(const Corners& c, Colour8 colour) { Solid(c, {colour, colour, colour, colour}); }

    // A rounded rectangle of `size` pixels (before `c`'s rotation) with corner radius and
    // edge softness in pixels.
    void RoundedRect(const Corners& c, Vec2 size, float radius, float softness, const Colour8 (&colours)[4]) {
        const Vec2 h = size * 0.5f;
        Emit(kNoTexture, c, {{{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}}, colours,
             {h.x, h.y, radius, softness}, Draw2DMode::RoundedRect);
    }

    // A textured quad: uv0 at corner 0, uv1 at corner 2.
    void Textured(TextureId texture, Draw2DMode mode, const Corners& c, Vec2 uv0, Vec2 uv1, Colour8 colour,
                  float shape0 = 0.f, float shape1 = 0.f) {
        const Colour8 cs[4] = {colour, colour, colour, colour};
        Emit(texture, c, {{uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}}}, cs, {shape0, shape1, 0.f, 0.f}, mode);
    }

    Vec2 viewport() const { return m_viewport; }
    std::span<const Vertex2D> vertices() const { return m_vertices; }
    std::span<const Draw2DBatch> batches() const { return m_batches; }
    std::size_t quadCount() const { return m_vertices.size() / 4; }

private:
    struct Uv4 {
        Vec2 p[4];
    };
    void Emit(TextureId texture, const Corners& c, const Uv4& uv, const Colour8 (&colours)[4], Vec4 shape,
              Draw2DMode mode) {
        // Untextured quads join whatever run is open, so the panels between two texts do not
        // split the draw.
        if (m_batches.empty() || (texture != kNoTexture && m_batches.back().texture != texture &&
                                  m_batches.back().texture != kNoTexture)) {
            m_batches.push_back({texture, static_cast<std::uint32_t>(quadCount()), 0});
        } else if (texture != kNoTexture) {
            m_batches.back().texture = texture;
        }
        ++m_batches.back().quadCount;
        for (int i = 0; i < 4; ++i) {
            m_vertices.push_back({c.p[i],
                                  uv.p[i],
                                  colours[i],
                                  {shape.x, shape.y, shape.z, shape.w},
                                  static_cast<float>(mode)});
        }
    }

    Vec2 m_viewport{0.f, 0.f};
    std::vector<Vertex2D> m_vertices;
    std::vector<Draw2DBatch> m_batches;
};

} // namespace engine::render
