#pragma once

// The simulated network's ads drawn: the placeholder full-screen ad (plainly ours and plainly
// not a real advertisement: a title, a line saying so, the countdown and a close button) on a
// canvas above everything, and the banner strip along the bottom edge. The main screen's button
// row stands above the strip's room from the first frame whenever a banner can come (the player
// is not premium), so a banner that loads later moves nothing under the player's finger.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/ui/Sprite.h"

#include <deque>

namespace engine {
class GameObject;
class Scene;
} // namespace engine
namespace engine::ui {
class Canvas;
class RectTransform;
class Text;
} // namespace engine::ui
namespace ads::sim {
class SimulatedAdScreen;
}

class AdScreenUI : public engine::Component {
public:
    // Above the screens and the finger guide.
    static constexpr int kSortOrder = 20;

    ads::sim::SimulatedAdScreen* screen = nullptr;
    engine::GameObject* placeholder = nullptr;
    engine::ui::Text* title = nullptr;
    engine::ui::Text* kind = nullptr;
    engine::ui::Text* countdown = nullptr;
    engine::GameObject* banner = nullptr;
    engine::ui::RectTransform* bannerRect = nullptr;
    const engine::ui::Canvas* canvas = nullptr;
    // The main screen's button row, lifted over the banner; none: nothing moves.
    engine::ui::RectTransform* buttonRow = nullptr;
    // A panel anchored at the screen's centre (the unit list), raised only as far as the
    // banner's room reaches into it; none: nothing moves.
    engine::ui::RectTransform* centredPanel = nullptr;
    std::deque<engine::ui::Sprite> shapes;

    // Whether a full-screen ad covers the game (the battlefield takes no touch meanwhile).
    bool Covering() const;
    // Pixels kept free along the bottom edge: the loaded banner's height, else a banner's
    // while one may still load; none for a premium player without a banner.
    float BannerRoom() const;

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    engine::Vec2 m_rowPosition{0.f, 0.f};
    bool m_rowKnown = false;
    engine::Vec2 m_panelPosition{0.f, 0.f};
    bool m_panelKnown = false;
};

// Builds the ad canvas, inactive children ready; call once the ad screen exists. `screens`
// (the game's canvas, for its scale) and `buttonRow` may be null.
AdScreenUI& BuildAdScreenUI(engine::Scene& scene, ads::sim::SimulatedAdScreen& screen,
                            engine::ui::RectTransform* buttonRow);
