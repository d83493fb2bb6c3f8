#pragma once

#include "engine/core/MathUtil.h"
#include "foundation/FXType.h"
#include "foundation/SceneSingleton.h"

#include <string_view>
#include <vector>

namespace engine {
class ParticleEffect;
}
class DamagePopup;
class VoidEventChannelSO;

// Pooled particle effects (ring, sparks, explosions), the victory confetti and the floating
// texts. Nothing is created during play once the pool is warm.
class VFXManager : public SceneSingleton<VFXManager> {
public:
    // Lifts a ring just above the surface it lies on.
    engine::Vec3 UP_PADDING{0.f, 0.01f, 0.f};
    VoidEventChannelSO* OnWinStateChannel = nullptr;
    VoidEventChannelSO* InitializeStateChannel = nullptr;
    std::vector<engine::ParticleEffect*> Confetties;
    const engine::ParticleEffect* circlePf = nullptr;
    // Element 0: small spark, 1: medium spark.
    std::vector<const engine::ParticleEffect*> sparksPf;
    // Element 0: medium explosion, 1: small explosion (the reverse of the sparks).
    std::vector<const engine::ParticleEffect*> explosions;
    const DamagePopup* damagePopupPf = nullptr;

    void Circle(engine::Vec3 pos);
    void Explosion(engine::Vec3 pos, FXType size);
    void Spark(engine::Vec3 pos, FXType size);
    void DoFloatingText(engine::Vec3 position, std::string_view text);
    void DoFloatingText(engine::Vec3 position, std::string_view text, float animationDuration);
    void Victory();
    void OnInitialize();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    DamagePopup* SpawnPopup(engine::Vec3 position);
};
