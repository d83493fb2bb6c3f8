#pragma once

#include "engine/ui/Graphic.h"

namespace engine::ui {

struct Sprite;

// A sprite stretched over the widget's rectangle, tinted by its colour. A filled image shows
// the part `fillAmount` (0..1) of its width from the left; a sliced one keeps the sprite's
// rounded corners whatever the size (rounded boxes always do).
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    const Sprite* sprite = nullptr; // null: a plain rectangle of the colour
    Type type = Type::Simple;
    float fillAmount = 1.f;
    // Fits the sprite inside the rectangle with its own aspect.
    bool preserveAspect = false;

    void Paint(UiPainter& painter, const UiNode& node, Vec4 tint) const override;
};

// The battle bar's drawable: a sliced image drawing `fillAmount` of its sprite.
class SlicedFillImage : public Image {
public:
    SlicedFillImage() {
        type = Type::Filled;
        fillAmount = 0.5f;
    }
};

} // namespace engine::ui
