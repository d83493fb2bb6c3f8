#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

#include <string>
#include <string_view>

namespace engine::ui {

// A text label: a user-interface text or a world-space text mesh. Headless it keeps its text
// and colour (tests read them); the window's renderer draws it. Setting the text reuses the
// label's storage, so a label updated every frame stops allocating once it has held its
// longest text.
class Text : public Component {
public:
    Vec4 color{1.f, 1.f, 1.f, 1.f};
    float fontSize = 36.f;
    bool richText = true;
    // A label in the 3D world (floating texts): the renderer draws it at its object's
    // position, facing the camera, with fontSize in tenths of a world unit.
    bool worldSpace = false;

    const std::string& text() const { return m_text; }
    void SetText(std::string_view text) { m_text.assign(text); }
    float alpha() const { return color.w; }
    void SetAlpha(float a) { color.w = a; }

private:
    std::string m_text;
};

} // namespace engine::ui
