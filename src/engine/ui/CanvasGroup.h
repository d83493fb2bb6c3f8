#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

// Fades and gates a group of widgets together.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

} // namespace engine::ui
