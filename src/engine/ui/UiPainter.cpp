/*
 * Walks the laid-out nodes in order and lets each enabled graphic on them append its quads to the
 * painter's draw list. Graphics compute in the node's own units with y pointing up, and Map takes
 * the resulting rectangles to screen corners. An image ends as one solid quad, one textured quad
 * or a stack of rounded boxes; a text goes through tag stripping, line breaking, glyph layout and
 * up to three drawing passes. The painter's visible, colours, lines and quads are scratch shared
 * by the texts, so their contents hold just for the Paint call that filled them.
 */
#include "engine/ui/UiPainter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

using render::Colour8;
using render::Corners;
using render::Draw2DMode;

namespace {

// Corners run bottom-left, bottom-right, top-right, top-left; Box lists its gradient colours in
// the same order.
Corners Map(const UiNode& n, Vec2 min, Vec2 max) {
    return {{n.toScreen.Apply(min), n.toScreen.Apply({max.x, min.y}), n.toScreen.Apply(max),
             n.toScreen.Apply({min.x, max.y})}};
}

Vec4 Shade(Vec4 c, float k) {
    return {c.x * k, c.y * k, c.z * k, c.w};
}

// A rounded box of own-unit rectangle [min, max], `inset` units in from each side.
void Box(render::DrawList2D& list, const UiNode& n, Vec2 min, Vec2 max, float radius, float softness,
         Vec4 bottom, Vec4 top) {
    // Border and bevel insets can use up a small box: 10 units off each side of a 16 unit height
    // leaves nothing to draw.
    if (max.x <= min.x || max.y <= min.y)
        return;
    const float sx = glm::length(n.toScreen.x), sy = glm::length(n.toScreen.y);
    const Vec2 sizePx{(max.x - min.x) * sx, (max.y - min.y) * sy};
    // The radius is scaled to pixels and held to half the shorter side: 24 units at scale 0.5 give
    // 12, but a box 16 pixels high gets 8.
    const float r = std::min({radius * std::min(sx, sy), 0.5f * sizePx.x, 0.5f * sizePx.y});
    const Colour8 b = Colour8::From(bottom), t = Colour8::From(top);
    list.RoundedRect(Map(n, min, max), sizePx, r, softness, {b, b, t, t});
}

} // namespace

void UiPainter::Paint(const std::vector<UiNode>& nodes) {
    for (const UiNode& n : nodes) {
        if (n.alpha <= 0.002f)
            continue;
        const Button* button = n.object->GetComponent<Button>();
        for (const auto& c : n.object->components()) {
            const auto* g = dynamic_cast<const Graphic*>(c.get());
            if (!g || !g->isActiveAndEnabled())
                continue;
            // White is the neutral tint, so graphics other than the button's target keep their own
            // colour.
            const Vec4 tint = button && button->targetGraphic == g ? button->CurrentTint() : Vec4(1.f);
            g->Paint(*this, n, tint);
        }
    }
}

void Image::Paint(UiPainter& painter, const UiNode& n, Vec4 tint) const {
    Vec4 c = color * tint;
    // The node's alpha goes in before the test below, so a faded-out parent chain or tint costs no
    // quads.
    c.w *= n.alpha;
    if (c.w <= 0.002f)
        return;
    Vec2 min = n.rectMin, max = n.rectMin + n.rectSize;
    // Fills by cutting the right edge: a 200 unit width at 0.25 becomes 50.
    if (type == Type::Filled)
        max.x = min.x + (max.x - min.x) * std::clamp(fillAmount, 0.f, 1.f);
    // Besides skipping empty images, this keeps the height nonzero for the division in the aspect
    // fit.
    if (max.x - min.x <= 0.f || max.y - min.y <= 0.f)
        return;
    render::DrawList2D& list = painter.list();
    if (!sprite) {
        list.Solid(Map(n, min, max), Colour8::From(c));
        return;
    }
    const Sprite& s = *sprite;
    if (s.kind == Sprite::Kind::Atlas) {
        if (preserveAspect && s.aspect > 0.f) {
            const Vec2 size = max - min, mid = 0.5f * (min + max);
            Vec2 fit = size;
            // A rectangle wider than the picture loses width, otherwise height. With 200 x 100 and
            // aspect 1, the ratio 2 exceeds 1, so the fit is 100 x 100, centred.
            if (size.x / size.y > s.aspect)
                fit.x = size.y * s.aspect;
            else
                fit.y = size.x / s.aspect;
            min = mid - 0.5f * fit;
            max = mid + 0.5f * fit;
        }
        Vec2 uv1 = s.uv1;
        // The region is cut by the same fraction as the rectangle, so the picture is cropped and
        // not squeezed.
        if (type == Type::Filled)
            uv1.x = s.uv0.x + (s.uv1.x - s.uv0.x) * std::clamp(fillAmount, 0.f, 1.f);
        list.Textured(s.texture, Draw2DMode::Sprite, Map(n, min, max), s.uv0, uv1, Colour8::From(c));
        return;
    }
    // Folded in before the layers below, so the sprite's own alpha also weakens its shadow and
    // border.
    c *= Vec4(s.color.x, s.color.y, s.color.z, s.color.w);
    const float soft = 1.f;
    // The layers go back to front: shadow, border, lip, face. A shadow of 10 under a box from (0,
    // 0) to (100, 50) spans (-3, -13) to (103, 40).
    if (s.shadow > 0.f) {
        const Vec2 down{0.f, -s.shadow};
        const float blur = s.shadow * glm::length(n.toScreen.y);
        const Vec4 shadow{0.f, 0.f, 0.f, 0.35f * c.w};
        Box(list, n, min + down - Vec2(0.3f * s.shadow), max + down + Vec2(0.3f * s.shadow, 0.f), s.radius,
            blur, shadow, shadow);
    }
    if (s.border > 0.f) {
        Vec4 bc = s.borderColour;
        bc.w *= c.w;
        // The border is a full box that the inset body then covers, leaving a rim.
        Box(list, n, min, max, s.radius, soft, bc, bc);
        min += Vec2(s.border);
        max -= Vec2(s.border);
    }
    // Less radius inside keeps the rim even around corners: 24 with a border of 4 gives 20.
    const float radius = std::max(0.f, s.radius - s.border);
    if (s.bevel > 0.f) {
        const Vec4 lip = Shade(c, 0.7f * s.bottomShade);
        Box(list, n, min, max, radius, soft, lip, lip);
        // Raising the face's bottom edge leaves the darker lip showing beneath it.
        min.y += s.bevel;
    }
    Box(list, n, min, max, radius, soft, Shade(c, s.bottomShade), Shade(c, s.topShade));
}

// Scans once, copying bytes that are not part of a recognised tag. Each copied byte pushes one
// colour, so both outputs stay equally long and a byte offset indexes either, even within
// multi-byte characters.
void StripRichText(std::string_view text, Vec4 base, std::string& visible, std::vector<Vec4>* colours) {
    visible.clear();
    if (colours)
        colours->clear();
    Vec4 stack[8];
    int depth = 0;
    Vec4 current = base;
    auto hex = [](char ch) -> int {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag == "b" || tag == "/b") {
                } else if (tag == "/color") {
                    // A closing tag with nothing open is dropped from the text and changes no
                    // colour.
                    if (depth > 0)
                        current = stack[--depth];
                } else if (tag.starts_with("color=#") && (tag.size() == 13 || tag.size() == 15)) {
                    // Six digits leave alpha at 1. For color=#FF8000 the length is 13, so three
                    // pairs are read: 1, 128 / 255 = 0.502 and 0.
                    float v[4] = {0.f, 0.f, 0.f, 1.f};
                    const size_t digits = tag.size() - 7;
                    for (size_t k = 0; k < digits / 2; ++k) {
                        const int hi = hex(tag[7 + 2 * k]), lo = hex(tag[8 + 2 * k]);
                        if (hi < 0 || lo < 0)
                            known = false;
                        v[k] = float(hi * 16 + lo) / 255.f;
                    }
                    if (known) {
                        if (depth < 8)
                            stack[depth++] = current;
                        // The run replaces the base's red, green and blue but multiplies its
                        // alpha, so coloured runs fade with the label.
                        current = {v[0], v[1], v[2], v[3] * base.w};
                    }
                } else {
                    known = false;
                }
                // An unknown or malformed tag falls through: its '<' is copied as text and the
                // scan goes on with the next byte.
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        visible.push_back(text[i]);
        if (colours)
            colours->push_back(current);
        ++i;
    }
}

void Text::Paint(UiPainter& painter, const UiNode& n, Vec4 tint) const {
    const text::Font* font = painter.font();
    Vec4 base = color * tint;
    base.w *= n.alpha;
    if (!font || base.w <= 0.002f || m_text.empty())
        return;
    if (richText) {
        StripRichText(m_text, base, painter.visible, &painter.colours);
    } else {
        painter.visible.assign(m_text);
        // Same shape as the rich text branch, one colour per byte, which the drawing pass relies
        // on.
        painter.colours.assign(m_text.size(), base);
    }
    const std::string& vis = painter.visible;
    auto& lines = painter.lines;

    // Lines at the label's size, broken at '\n' and, when wrapping, at spaces.
    auto breakLines = [&](float size) {
        lines.clear();
        size_t start = 0;
        // The <= gives an empty last line after a trailing '\n', and at least one line for empty
        // text, so lines.size() - 1 below cannot wrap around.
        while (start <= vis.size()) {
            size_t end = vis.find('\n', start);
            if (end == std::string::npos)
                end = vis.size();
            size_t lineStart = start;
            if (wrap) {
                size_t lastSpace = std::string::npos;
                for (size_t i = start; i < end; ++i) {
                    if (vis[i] == ' ')
                        lastSpace = i;
                    const float w =
                        font->MeasureWidth(std::string_view(vis).substr(lineStart, i + 1 - lineStart), size);
                    // Breaks at the last space seen, which belongs to neither line. If 8
                    // equal-width characters fit, "one two six" overflows at 's' and splits into
                    // bytes 0..7 and 8..11, ends excluded. A word without spaces is left to
                    // overflow.
                    if (w > n.rectSize.x && lastSpace != std::string::npos && lastSpace > lineStart) {
                        lines.push_back({lineStart, lastSpace, 0.f});
                        lineStart = lastSpace + 1;
                        lastSpace = std::string::npos;
                    }
                }
            }
            lines.push_back({lineStart, end, 0.f});
            start = end + 1;
        }
        float widest = 0.f;
        for (auto& l : lines) {
            l.width = font->MeasureWidth(std::string_view(vis).substr(l.begin, l.end - l.begin), size);
            widest = std::max(widest, l.width);
        }
        return widest;
    };

    float size = fontSize;
    float widest = breakLines(size);
    if (autoSize) {
        const auto m = font->Metrics(size);
        const float height = m.ascent + m.descent + float(lines.size() - 1) * m.lineHeight;
        float k = 1.f;
        if (widest > n.rectSize.x && widest > 0.f)
            k = std::min(k, n.rectSize.x / widest);
        if (height > n.rectSize.y && height > 0.f)
            k = std::min(k, n.rectSize.y / height);
        // One proportional step: size 36 with a 400 wide line in 300 gives 36 * 0.75 = 27, never
        // below fontSizeMin. Lines are broken again because both breaks and stored widths depend
        // on the size.
        if (k < 1.f) {
            size = std::max(fontSizeMin, fontSize * k);
            widest = breakLines(size);
        }
    }

    const auto m = font->Metrics(size);
    // Capital height stands in for the ascent when centring: digits and capitals then sit in
    // the middle of their box.
    const float cap = 0.73f * size;
    const float blockHeight = cap + float(lines.size() - 1) * m.lineHeight;
    const Vec2 rmin = n.rectMin, rmax = n.rectMin + n.rectSize;
    float top = 0.f;
    // Here top is the capital top of the first line. Centring one line of size 50 in 0..100 gives
    // cap 36.5, top 68.25 and baseline 31.75.
    switch (vAlign) {
    case VAlign::Top:
        top = rmax.y - (m.ascent - cap);
        break;
    case VAlign::Middle:
        top = 0.5f * (rmin.y + rmax.y) + 0.5f * blockHeight;
        break;
    case VAlign::Bottom:
        top = rmin.y + m.descent + blockHeight;
        break;
    }
    auto& quads = painter.quads;
    quads.clear();
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& l = lines[li];
        float x = rmin.x;
        if (hAlign == HAlign::Center)
            x = 0.5f * (rmin.x + rmax.x) - 0.5f * l.width;
        else if (hAlign == HAlign::Right)
            x = rmax.x - l.width;
        const float baseline = top - cap - float(li) * m.lineHeight;
        const size_t first = quads.size();
        font->LayoutLine(std::string_view(vis).substr(l.begin, l.end - l.begin), size, {x, baseline}, quads);
        // Glyph indices count from the start of the line passed in; the shift makes them offsets
        // into visible and colours.
        for (size_t q = first; q < quads.size(); ++q)
            quads[q].index += std::uint32_t(l.begin);
    }
    render::DrawList2D& list = painter.list();
    const render::TextureId tex = painter.fontTexture();
    // Softening keeps small glyphs from flickering; outlines widen the edge.
    auto pass = [&](Vec2 offset, float dilate, bool useOwn, Vec4 fixed) {
        for (const auto& q : quads) {
            Vec4 c = useOwn ? painter.colours[q.index] : fixed;
            // Shadow and rim take the alpha of each glyph's own colour, so they fade along with
            // it.
            if (!useOwn)
                c.w *= painter.colours[q.index].w;
            list.Textured(tex, Draw2DMode::Glyph,
                          Map(n, Vec2(q.x0, q.y0) + offset, Vec2(q.x1, q.y1) + offset), {q.u0, q.v0},
                          {q.u1, q.v1}, Colour8::From(c), dilate, 0.f);
        }
    };
    if (shadow > 0.f) {
        // Drawn first to lie beneath, and widened by the outline so that it matches the rimmed
        // glyph.
        Vec4 sc = outlineColor;
        sc.w *= 0.6f;
        pass({shadow, -shadow}, outline, false, sc);
    }
    if (outline > 0.f)
        pass({0.f, 0.f}, outline, false, outlineColor);
    // Glyphs come last, over the rim, in their per-byte colours.
    pass({0.f, 0.f}, 0.f, true, base);
}

} // namespace engine::ui
