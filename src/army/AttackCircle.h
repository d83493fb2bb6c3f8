#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace engine {
class Transform;
}

// The range circle shown on the ground under a held unit.
class AttackCircle : public engine::Component {
public:
    // The circle graphic, a child; local scale 1 draws a circle of diameter 1.
    engine::Transform* gfx = nullptr;

    // Places the circle at `pos` with diameter 2 * range, and shows it.
    void Show(float range, engine::Vec3 pos);
    void Show();
    void Hide();
};
