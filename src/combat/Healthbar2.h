#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {
class Renderer;
class Transform;
} // namespace engine
class TeamFixedDataSO;

// A unit's world-space health bar: shown at full opacity whenever the health is set, held
// for a second, faded out over a second, then asleep (no per-frame work). All bars share one
// material; each bar's four shader values travel in its own property block.
class Healthbar2 : public engine::Component {
public:
    static const int HEALTH_ID;
    static const int ALPHA_ID;
    static const int HEALTH_COLOR_ID;
    static const int BACKGROUND_COLOR_ID;

    engine::Renderer* _renderer = nullptr;
    engine::Vec3 offset{0.f, 0.8f, 0.f};
    const TeamFixedDataSO* unitColors = nullptr;
    // The camera the bar faces; without one it only follows its target.
    engine::Transform* cam = nullptr;
    engine::Transform* target = nullptr;
    engine::MaterialPropertyBlock materialPropertyBlock;
    float timer = 0.f;
    float lerpTimer = 0.f;
    float lerpStartDuration = 1.f;
    float lerpDuration = 1.f;
    float startValue = 1.f;
    float endValue = 0.f;

    void SetHealth(float health);
    void SetAlpha(float a);
    void Disable();

    float alpha() const;
    float health() const;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    // Where the bar was last placed from (its target's point, the camera's position and right
    // side) and the pose that gave: the same inputs give the same pose bit for bit, so a bar
    // of a unit standing still under a still camera is not placed again.
    struct Placed {
        engine::Vec3 at{0.f}, eye{0.f}, right{0.f};
        engine::Vec3 position{0.f};
        engine::Quat rotation{1.f, 0.f, 0.f, 0.f};
        bool valid = false;
    };
    Placed m_placed;
};
