#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

#include <array>

// Shakes the object it sits on (the camera, below whatever rig moves it) by offsets from its
// resting local pose. Each shake fades in, then out; overlapping shakes add up. Holds its
// shakes inline, so a shake at every unit death never allocates.
class CameraShaker : public engine::Component {
public:
    static constexpr int kMaxShakes = 16;

    // How far a shake of magnitude 1 moves the object (world units) and turns it (degrees).
    engine::Vec3 positionInfluence{0.15f, 0.15f, 0.15f};
    engine::Vec3 rotationInfluence{1.f, 1.f, 1.f};

    // The enabled shaker of the scene (the last one enabled in its world), or null.
    static CameraShaker* Main(const engine::Scene& scene);

    // One shake: magnitude scales the offsets, roughness how fast they change.
    void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
    int activeShakes() const { return m_count; }
    engine::Vec3 positionOffset() const { return m_posOffset; }
    engine::Vec3 rotationOffset() const { return m_rotOffset; }

protected:
    void OnCreate() override;
    void OnLateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Shake {
        float magnitude = 0.f;
        float roughness = 0.f;
        float fadeIn = 0.f;
        float fadeOut = 0.f;
        float fade = 0.f; // 0..1
        bool fadingOut = false;
        float tick = 0.f; // position along the noise
    };
    void Restore();

    std::array<Shake, kMaxShakes> m_shakes{};
    int m_count = 0;
    engine::Vec3 m_restPosition{0.f};
    engine::Quat m_restRotation = engine::math::Identity();
    engine::Vec3 m_posOffset{0.f};
    engine::Vec3 m_rotOffset{0.f};
};
