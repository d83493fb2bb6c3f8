#pragma once

// The finger guide drawn: a canvas over the screens whose units are screen pixels (so the
// finger controller's positions, the buttons' centres and the merge line's length are used
// unchanged), with the dimming overlay, the drag line, the tap ring and the pointing hand.
// FingerLayerUI copies the controller's opacity and line size onto the widgets after the
// tweens have run, and sizes the pictures like the screens' buttons. While the finger taps a
// button it leaves that button out of the dim, and turns the hand about the fingertip to the
// side where it covers the least of what the player reads or presses.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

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
    // The dim in four parts (below, above, left, right of the tapped button).
    std::array<engine::ui::RectTransform*, 4> dimParts{};

    // A screen rectangle in pixels.
    struct Area {
        engine::Vec2 lo{0.f}, hi{0.f};
        float Size() const { return std::max(0.f, hi.x - lo.x) * std::max(0.f, hi.y - lo.y); }
        float Overlap(const Area& o) const { return Area{glm::max(lo, o.lo), glm::min(hi, o.hi)}.Size(); }
    };

    // The hand's parts (palm, index finger, knuckles) in its own units, the fingertip at the
    // origin, before its turn.
    static constexpr Area kHandParts[] = {
        {{-38.f, -242.f}, {112.f, -92.f}}, {{-31.f, -164.f}, {31.f, 6.f}}, {{22.f, -148.f}, {114.f, -92.f}}};
    // Pixels of dim left clear around the tapped button.
    static constexpr float kCutOutMargin = 6.f;

    // The hand's turn about the fingertip, in degrees (0: the hand hangs below the tip).
    float handAngle() const { return m_angle; }
    // The button the finger taps, once posed; null while dragging or hidden.
    const engine::GameObject* target() const { return m_target.get(); }

protected:
    void OnLateUpdate() override;

private:
    void Pose(engine::Vec2 tip, engine::Vec2 screen, float scale);
    void CutOut(engine::Vec2 screen);

    std::vector<engine::ui::UiNode> m_nodes;
    std::vector<Area> m_keepClear;
    engine::Ref<engine::GameObject> m_target;
    engine::Vec2 m_posedAt{-1e9f, -1e9f};
    float m_angle = 0.f;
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
