#pragma once

#include "engine/core/MathUtil.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// How the signed-distance-field atlas is baked. The defaults keep glyphs crisp from about
// 36 px to 170 px on screen and leave room for an outline of a few pixels.
struct FontDef {
    std::string path;
    // Pixel height (ascent to descent) the glyphs are baked at.
    float bakeSize = 48.f;
    // Distance field reach beyond the outline, in atlas pixels.
    int padding = 8;
    // Atlas value on the outline; the field falls by `distanceScale` per pixel outwards.
    std::uint8_t onEdge = 128;
    float distanceScale = 128.f / 8.f;
    int atlasWidth = 512;
};

// One baked glyph. Box offsets are in bake pixels from the pen position on the baseline,
// y growing upwards; uv runs over the atlas with v = 0 on its first row.
struct Glyph {
    float advance = 0.f;
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
    float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;
    bool visible = false; // false for a space: nothing to draw
};

// A glyph placed on screen: a quad in the caller's units (y up); (u0, v0) is the atlas
// point at the corner (x0, y0), (u1, v1) the one at (x1, y1). `index` is the byte of the
// laid-out text it came from, so callers can colour runs.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    std::uint32_t index;
};

// Line metrics at a given size.
struct LineMetrics {
    float ascent;  // above the baseline, positive
    float descent; // below the baseline, positive
    float lineHeight;
};

// A TrueType font baked into a one-channel distance-field atlas for the printable ASCII
// range (the game's texts are ASCII). CPU only: the renderer uploads `atlas()`. Any other
// byte is drawn as '?'.
class Font {
public:
    static constexpr char kFirst = 32;
    static constexpr char kLast = 126;
    static constexpr int kCount = kLast - kFirst + 1;

    // Reads and bakes the font; on failure returns nothing and says why in `error`.
    static std::optional<Font> Load(const FontDef& def, std::string* error = nullptr);
    // Bakes from font bytes already in memory (the bytes are copied).
    static std::optional<Font> FromMemory(std::span<const std::uint8_t> ttf, const FontDef& def,
                                          std::string* error = nullptr);
    // DejaVu Sans Bold from the system's font directory.
    static std::string DefaultPath();

    // The queries below are inline: code that lays out text (the widgets) needs no link to
    // the baking code.
    const Glyph& glyph(char c) const { return m_glyphs[size_t(Index(c))]; }
    // Horizontal adjustment between two characters, in bake pixels.
    float kerning(char left, char right) const {
        return m_kerning[size_t(Index(left)) * kCount + size_t(Index(right))];
    }

    LineMetrics Metrics(float size) const {
        const float k = size / m_def.bakeSize;
        return {m_ascent * k, m_descent * k, (m_ascent + m_descent + m_lineGap) * k};
    }
    // Width of one line of text at `size` (pixels or canvas units: the caller's unit).
    float MeasureWidth(std::string_view line, float size) const {
        float width = 0.f;
        for (std::size_t i = 0; i < line.size(); ++i) {
            width += glyph(line[i]).advance;
            if (i + 1 < line.size())
                width += kerning(line[i], line[i + 1]);
        }
        return width * size / m_def.bakeSize;
    }
    // Appends the quads of one line whose baseline starts at `pen` and returns the pen's
    // x after the last character. No allocation once `out` has grown to the line's size.
    float LayoutLine(std::string_view line, float size, Vec2 pen, std::vector<GlyphQuad>& out) const {
        const float k = size / m_def.bakeSize;
        float x = pen.x;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const Glyph& g = glyph(line[i]);
            if (g.visible)
                out.push_back({x + g.x0 * k, pen.y + g.y0 * k, x + g.x1 * k, pen.y + g.y1 * k, g.u0, g.v1,
                               g.u1, g.v0, static_cast<std::uint32_t>(i)});
            x += g.advance * k;
            if (i + 1 < line.size())
                x += kerning(line[i], line[i + 1]) * k;
        }
        return x;
    }

    float bakeSize() const { return m_def.bakeSize; }
    const FontDef& def() const { return m_def; }
    // Outline distance covered by one unit of the atlas' 0..1 value, in bake pixels: the
    // shader turns a sampled value into a distance with it.
    float distanceRange() const { return 255.f / m_def.distanceScale; }
    int atlasWidth() const { return m_atlasWidth; }
    int atlasHeight() const { return m_atlasHeight; }
    std::span<const std::uint8_t> atlas() const { return m_atlas; }

private:
    Font() = default;
    static int Index(char c) { return (c < kFirst || c > kLast) ? '?' - kFirst : c - kFirst; }

    FontDef m_def;
    float m_ascent = 0.f, m_descent = 0.f, m_lineGap = 0.f; // bake pixels
    std::array<Glyph, kCount> m_glyphs{};
    std::vector<float> m_kerning; // kCount x kCount, bake pixels
    int m_atlasWidth = 0, m_atlasHeight = 0;
    std::vector<std::uint8_t> m_atlas;
};

} // namespace engine::text
