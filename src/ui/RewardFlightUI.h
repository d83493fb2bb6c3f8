#pragma once

// A paid reward on its way to the coin counter: its "$" text starts where the result panel
// showed the amount and flies, shrinking, onto the counter's coin, which gives a short bump
// when it lands.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

#include <string_view>

namespace engine::ui {
class RectTransform;
class Text;
} // namespace engine::ui

class RewardFlightUI : public engine::Component {
public:
    // The flying label (its widget is switched on for a flight and off after it).
    engine::ui::Text* label = nullptr;
    // Where it lands: the counter's coin, and what bumps there.
    const engine::ui::RectTransform* target = nullptr;
    engine::ui::RectTransform* bump = nullptr;
    float seconds = 0.9f;
    float endScale = 0.45f;

    void Fly(std::string_view text);
    bool flying() const { return m_flying; }

private:
    void Land();

    engine::Vec2 m_start{0.f};
    bool m_started = false;
    bool m_flying = false;
};
