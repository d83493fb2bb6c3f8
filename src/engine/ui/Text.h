#pragma once

#include "engine/ui/Graphic.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// A text label: a user-interface text or a world-space text mesh. Headless it keeps its text
// and colour (tests read them); the window draws it. Setting the text reuses the label's
// storage, so a label updated every frame stops allocating once it has held its longest
// text.
//
// With rich text on, <color=#RRGGBB> or <color=#RRGGBBAA> ... </color> colours a run (tags
// nest); <b> and </b> are accepted and ignored (the font is bold throughout).
class Text : public Graphic {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Bottom, Middle, Top };

    float fontSize = 36.f;
    bool richText = true;
    // A label in the 3D world (floating texts): the renderer draws it at its object's
    // position, facing the camera, with fontSize in tenths of a world unit.
    bool worldSpace = false;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    // Shrinks the size (down to fontSizeMin) until the text fits its rectangle.
    bool autoSize = false;
    float fontSizeMin = 12.f;
    // Breaks lines at spaces to fit the rectangle's width ('\n' always breaks).
    bool wrap = false;
    // A dark rim around the glyphs, as a fraction of the glyph's stroke (0 = none).
    float outline = 0.f;
    Vec4 outlineColor{0.f, 0.f, 0.f, 0.85f};
    // A drop shadow this many canvas units down and right (0 = none).
    float shadow = 0.f;

    Text() { raycastTarget = false; }

    const std::string& text() const { return m_text; }
    void SetText(std::string_view text) { m_text.assign(text); }

    void Paint(UiPainter& painter, const UiNode& node, Vec4 tint) const override;

private:
    std::string m_text;
};

// The text without its tags, and the colour of each visible byte (tags resolved against
// `base`). Both outputs are reused storage.
void StripRichText(std::string_view text, Vec4 base, std::string& visible, std::vector<Vec4>* colours);

} // namespace engine::ui
