#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace engine::ui {

struct UiNode;
class UiPainter;

// Something a widget draws: an image or a text. Its colour's alpha is what fades tween.
class Graphic : public Component {
public:
    Vec4 color{1.f, 1.f, 1.f, 1.f};
    // Whether the widget raycast hits it (and so whether it blocks what lies below).
    bool raycastTarget = true;

    float alpha() const { return color.w; }
    void SetAlpha(float a) { color.w = a; }

    // Emits the graphic for its laid-out node, `tint` multiplied in (a button's state).
    virtual void Paint(UiPainter& painter, const UiNode& node, Vec4 tint) const = 0;
};

} // namespace engine::ui
