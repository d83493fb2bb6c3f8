/*
 * Turns TrueType bytes into a Font holding metrics, glyph boxes, a distance-field atlas and a
 * kerning table. Load only reads the file and passes the bytes to FromMemory, which does the rest.
 * There, all glyphs are baked before any is placed, because packing needs their sizes, and the
 * atlas is allocated after packing, because only then is its height known. Any failure gives an
 * empty optional, with a message if the caller passed somewhere to put it.
 */
#include "engine/text/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine::text {

namespace {

void Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

// A glyph's distance field as stb_truetype hands it out, freed on every path.
struct SdfBitmap {
    // Stays null when a glyph has no outline, such as a space; the packing and copying loops skip
    // those.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0, xoff = 0, yoff = 0;
    SdfBitmap() = default;
    // A copy would free the same pixels twice.
    SdfBitmap(const SdfBitmap&) = delete;
    SdfBitmap& operator=(const SdfBitmap&) = delete;
    ~SdfBitmap() {
        if (pixels != nullptr) {
            stbtt_FreeSDF(pixels, nullptr);
        }
    }
};

} // namespace

std::string Font::DefaultPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

std::optional<Font> Font::Load(const FontDef& def, std::string* error) {
    std::ifstream in(def.path, std::ios::binary);
    if (!in) {
        Fail(error, def.path + ": cannot open the font file");
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    std::optional<Font> font = FromMemory(bytes, def, error);
    // FromMemory knows nothing of where the bytes came from, so the path is put in front of its
    // message here.
    if (!font && error != nullptr) {
        *error = def.path + ": " + *error;
    }
    return font;
}

std::optional<Font> Font::FromMemory(std::span<const std::uint8_t> ttf, const FontDef& def,
                                     std::string* error) {
    // The float checks are negated range tests, so a NaN is refused too.
    if (!(def.bakeSize >= 4.f && def.bakeSize <= 256.f) || def.padding < 1 || def.padding > 32 ||
        def.atlasWidth < 64 || def.atlasWidth > 4096 || !(def.distanceScale > 0.f)) {
        Fail(error, "bake settings out of range");
        return std::nullopt;
    }
    stbtt_fontinfo info{};
    // The size test has to come first, since the calls after it read the bytes. In a font
    // collection the first font is used.
    if (ttf.size() < 12 || stbtt_GetNumberOfFonts(ttf.data()) < 1 ||
        stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)) == 0) {
        Fail(error, "not a TrueType font");
        return std::nullopt;
    }

    Font font;
    font.m_def = def;
    // Font units to bake pixels. With bakeSize 48, an ascent of 1900 and a descent of -500 units,
    // the scale is 48 / 2400 = 0.02, giving 38 px above the baseline and 10 px below.
    const float scale = stbtt_ScaleForPixelHeight(&info, def.bakeSize);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font.m_ascent = static_cast<float>(ascent) * scale;
    // stb_truetype reports the descent as negative below the baseline; the class keeps it
    // positive.
    font.m_descent = static_cast<float>(-descent) * scale;
    font.m_lineGap = static_cast<float>(lineGap) * scale;

    // Bake every glyph first, then pack them on shelves, tallest first so shelves stay full.
    std::array<SdfBitmap, kCount> bitmaps;
    std::array<int, kCount> glyphIndex{};
    for (int i = 0; i < kCount; ++i) {
        const int codepoint = kFirst + i;
        glyphIndex[i] = stbtt_FindGlyphIndex(&info, codepoint);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyphIndex[i], &advance, &bearing);
        Glyph& g = font.m_glyphs[i];
        g.advance = static_cast<float>(advance) * scale;
        SdfBitmap& b = bitmaps[i];
        b.pixels = stbtt_GetGlyphSDF(&info, scale, glyphIndex[i], def.padding, def.onEdge, def.distanceScale,
                                     &b.width, &b.height, &b.xoff, &b.yoff);
        // The 2 is one empty column on each side, so a glyph that passes always fits on a fresh
        // shelf.
        if (b.pixels != nullptr && b.width > def.atlasWidth - 2) {
            Fail(error, "atlas narrower than a glyph");
            return std::nullopt;
        }
    }
    // Index() sends every byte outside the baked range to '?', so its picture must exist.
    if (bitmaps['?' - kFirst].pixels == nullptr) {
        Fail(error, "the font has no '?' glyph");
        return std::nullopt;
    }

    std::array<int, kCount> order{};
    for (int i = 0; i < kCount; ++i) {
        order[i] = i;
    }
    // Stable, so glyphs of equal height stay in character order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return bitmaps[a].height > bitmaps[b].height; });
    struct Place {
        int x = 0, y = 0;
    };
    std::array<Place, kCount> places{};
    // penX is the next free column, shelfY the top row of the current shelf and shelfHeight its
    // tallest glyph so far. Starting at 1 keeps an empty border, so filtered sampling at a glyph's
    // edge does not pick up a neighbour.
    int penX = 1, shelfY = 1, shelfHeight = 0;
    for (const int i : order) {
        const SdfBitmap& b = bitmaps[i];
        if (b.pixels == nullptr) {
            continue;
        }
        // In a 512 wide atlas, a 40 wide glyph at penX 480 needs 521 columns and opens a new
        // shelf. If the old shelf began at row 1 and was 60 high, the new one begins at 62.
        if (penX + b.width + 1 > def.atlasWidth) {
            shelfY += shelfHeight + 1;
            penX = 1;
            shelfHeight = 0;
        }
        places[i] = {penX, shelfY};
        penX += b.width + 1;
        shelfHeight = std::max(shelfHeight, b.height);
    }
    font.m_atlasWidth = def.atlasWidth;
    // Leaves an empty row at the bottom and rounds up to a multiple of 4: a last shelf at 62 that
    // is 50 high needs 113 rows and gets 116.
    font.m_atlasHeight = (shelfY + shelfHeight + 1 + 3) / 4 * 4;
    font.m_atlas.assign(static_cast<std::size_t>(font.m_atlasWidth) * font.m_atlasHeight, 0);

    const float invW = 1.f / static_cast<float>(font.m_atlasWidth);
    const float invH = 1.f / static_cast<float>(font.m_atlasHeight);
    for (int i = 0; i < kCount; ++i) {
        const SdfBitmap& b = bitmaps[i];
        Glyph& g = font.m_glyphs[i];
        if (b.pixels == nullptr) {
            continue;
        }
        for (int row = 0; row < b.height; ++row) {
            std::copy_n(b.pixels + static_cast<std::size_t>(row) * b.width, b.width,
                        font.m_atlas.begin() + static_cast<std::ptrdiff_t>(
                                                   (places[i].y + row) * font.m_atlasWidth + places[i].x));
        }
        g.visible = true;
        g.x0 = static_cast<float>(b.xoff);
        g.x1 = static_cast<float>(b.xoff + b.width);
        // yoff counts downwards from the baseline to the top row, while Glyph has y growing
        // upwards, hence the signs. A yoff of -30 with height 40 gives y1 = 30 and y0 = -10. v0
        // stays the top row, which is why LayoutLine pairs v1 with y0.
        g.y1 = static_cast<float>(-b.yoff);
        g.y0 = static_cast<float>(-(b.yoff + b.height));
        g.u0 = static_cast<float>(places[i].x) * invW;
        g.u1 = static_cast<float>(places[i].x + b.width) * invW;
        g.v0 = static_cast<float>(places[i].y) * invH;
        g.v1 = static_cast<float>(places[i].y + b.height) * invH;
    }

    font.m_kerning.assign(static_cast<std::size_t>(kCount) * kCount, 0.f);
    // Without kerning data the table stays zero, and 95 x 95 lookups are saved. The row is the
    // left character and the column the right one, as kerning() reads it.
    if (info.kern != 0 || info.gpos != 0) {
        for (int a = 0; a < kCount; ++a) {
            for (int b = 0; b < kCount; ++b) {
                const int k = stbtt_GetGlyphKernAdvance(&info, glyphIndex[a], glyphIndex[b]);
                font.m_kerning[static_cast<std::size_t>(a) * kCount + b] = static_cast<float>(k) * scale;
            }
        }
    }
    return font;
}

} // namespace engine::text
