#pragma once

#include "engine/render/Draw2D.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// Turns laid-out widgets into the frame's screen-space draw list. Keeps its scratch storage
// between frames, so painting a steady screen allocates nothing.
class UiPainter {
public:
    UiPainter(render::DrawList2D& list, const text::Font* font, render::TextureId fontTexture)
        : m_list(list), m_font(font), m_fontTexture(fontTexture) {}

    render::DrawList2D& list() { return m_list; }
    const text::Font* font() const { return m_font; }
    render::TextureId fontTexture() const { return m_fontTexture; }

    // Every graphic of `nodes`, in order; a button's target graphic wears the button's tint.
    void Paint(const std::vector<UiNode>& nodes);

    // Scratch for text layout.
    struct Line {
        std::size_t begin = 0, end = 0; // bytes of the visible text
        float width = 0.f;              // at the laid-out size
    };
    std::string visible;
    std::vector<Vec4> colours;
    std::vector<text::GlyphQuad> quads;
    std::vector<Line> lines;

private:
    render::DrawList2D& m_list;
    const text::Font* m_font;
    render::TextureId m_fontTexture;
};

} // namespace engine::ui
