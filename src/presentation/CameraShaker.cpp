/*
 * Adds smooth random offsets to an object's resting local pose for as long as shakes are running.
 * ShakeOnce puts a shake into a fixed array; OnLateUpdate advances the fades, sums the shakes and
 * writes the pose. The rest pose is read once at creation, so it must be in place by then, and
 * changes made to the local pose later are overwritten.
 */
#include "presentation/CameraShaker.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Smooth value noise in [-1, 1] along one axis, different per channel.
float Hash(std::int32_t i, std::int32_t channel) {
    std::uint32_t h = std::uint32_t(i) * 0x9E3779B1u ^ std::uint32_t(channel) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // The low 16 bits map onto the range: 0 gives -1 and 65535 gives 1.
    return float(h & 0xFFFFu) / 32767.5f - 1.f;
}

float Noise(float x, std::int32_t channel) {
    const float f = std::floor(x);
    const float t = x - f;
    // Smoothstep flattens the slope at whole numbers, so neighbouring segments join without a
    // kink. At x = 2.5, t and s are both 0.5, halfway between the two hashes.
    const float s = t * t * (3.f - 2.f * t);
    const auto i = std::int32_t(f);
    return Hash(i, channel) + (Hash(i + 1, channel) - Hash(i, channel)) * s;
}

} // namespace

void CameraShaker::OnCreate() {
    m_restPosition = transform().localPosition();
    m_restRotation = transform().localRotation();
}

void CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
    Shake s;
    s.magnitude = magnitude;
    s.roughness = roughness;
    s.fadeIn = fadeInTime;
    s.fadeOut = fadeOutTime;
    // Without a fade-in the shake starts at full strength and already fading out, which also keeps
    // OnLateUpdate from dividing by a zero fadeIn.
    s.fade = fadeInTime > 0.f ? 0.f : 1.f;
    s.fadingOut = fadeInTime <= 0.f;
    // Each shake starts at its own place along the noise.
    s.tick = engine::Random::Range(-100.f, 100.f);
    if (m_count < kMaxShakes) {
        m_shakes[size_t(m_count++)] = s;
        return;
    }
    // Full: the weakest running shake makes room.
    auto weakest = std::min_element(m_shakes.begin(), m_shakes.end(), [](const Shake& a, const Shake& b) {
        return a.magnitude * a.fade < b.magnitude * b.fade;
    });
    *weakest = s;
}

void CameraShaker::OnLateUpdate() {
    if (m_count == 0)
        return;
    const float dt = time().deltaTime();
    engine::Vec3 sum{0.f};
    for (int i = 0; i < m_count;) {
        Shake& s = m_shakes[size_t(i)];
        if (!s.fadingOut) {
            s.fade += dt / s.fadeIn;
            if (s.fade >= 1.f) {
                s.fade = 1.f;
                s.fadingOut = true;
            }
        } else {
            s.fade = s.fadeOut > 0.f ? s.fade - dt / s.fadeOut : 0.f;
        }
        if (s.fadingOut && s.fade <= 0.f) {
            // The last shake moves into the gap and `i` stays put, so the moved one is still
            // handled this frame.
            m_shakes[size_t(i)] = m_shakes[size_t(--m_count)];
            continue;
        }
        // Scaling by the fade makes the motion slow down as well as shrink.
        s.tick += dt * s.roughness * s.fade;
        const engine::Vec3 n{Noise(s.tick, 0), Noise(s.tick, 1), Noise(s.tick, 2)};
        sum += n * (s.magnitude * s.fade);
        ++i;
    }
    m_posOffset = sum * positionInfluence;
    m_rotOffset = sum * rotationInfluence;
    transform().SetLocalPosition(m_restPosition + m_posOffset);
    transform().SetLocalRotation(m_restRotation * engine::math::Euler(m_rotOffset));
    if (m_count == 0)
        Restore();
}

namespace {
// The last shaker enabled in a world.
struct MainShaker {
    CameraShaker* shaker = nullptr;
};
} // namespace

CameraShaker* CameraShaker::Main(const engine::Scene& scene) {
    CameraShaker* main = scene.world().Get<MainShaker>().shaker;
    // The world's entry may belong to another scene, which counts as having none here.
    return main && &main->scene() == &scene ? main : nullptr;
}

void CameraShaker::OnEnable() {
    scene().world().Get<MainShaker>().shaker = this;
}

void CameraShaker::OnDisable() {
    CameraShaker*& main = scene().world().Get<MainShaker>().shaker;
    // A shaker enabled later may have taken the entry over, and it must keep it.
    if (main == this)
        main = nullptr;
    m_count = 0;
    Restore();
}

void CameraShaker::Restore() {
    m_posOffset = engine::Vec3(0.f);
    m_rotOffset = engine::Vec3(0.f);
    transform().SetLocalPosition(m_restPosition);
    transform().SetLocalRotation(m_restRotation);
}
