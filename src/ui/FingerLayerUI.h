#pragma once

// The finger guide drawn: a canvas over the screens whose units are screen pixels (so the
// finger controller's positions, the buttons' centres and the merge line's length are used
// unchanged), with the dimming overlay, the drag line, the tap ring and the pointing hand.
// FingerLayerUI copies the controller's opacity and line size onto the widgets after the
// tweens have run, and sizes the pictures like the screens' buttons.
#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

#include <deque>

namespace engine {
class GameObject;
class Scene;
class Transform;
} // namespace engine
namespace engine::ui {
class Canvas;
class CanvasGroup;
class RectTransform;
} // namespace engine::ui
class FingerController;

class FingerLayerUI : public engine::Component {
public:
    // The layer is drawn above the screens and below a full-screen ad.
    static constexpr int kSortOrder = 10;

    const FingerController* finger = nullptr;
    engine::ui::CanvasGroup* canvasGroup = nullptr;
    engine::ui::RectTransform* line = nullptr;
    // Scaled with the screens' canvas, so the hand is as large as on the reference screen.
    engine::Transform* handArt = nullptr;
    engine::Transform* ringArt = nullptr;
    // The screens' canvas (for its scale); none: pixel size 1.
    const engine::ui::Canvas* screens = nullptr;
    // The rounded shapes the layer draws with (the images point into it).
    std::deque<engine::ui::Sprite> shapes;

protected:
    void OnLateUpdate() override;
};

// The widgets of the layer, for the finger controller's fields.
struct FingerLayerWidgets {
    engine::GameObject* layer = nullptr;
    engine::GameObject* dim = nullptr;
    engine::Transform* line = nullptr;
    engine::Transform* holder = nullptr;
    engine::Transform* finger = nullptr;
    engine::Transform* ring = nullptr;
    FingerLayerUI* view = nullptr;
};

// Builds the layer, inactive (the caller adds the controller and activates it).
FingerLayerWidgets BuildFingerLayer(engine::Scene& scene, const engine::ui::Canvas* screens);
