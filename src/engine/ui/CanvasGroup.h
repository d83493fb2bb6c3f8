#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

// Fades and gates a group of widgets together. Groups nest: a widget's alpha is the product
// of every group above it, and it is interactable (or blocks raycasts) only when every group
// above it is.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

} // namespace engine::ui
