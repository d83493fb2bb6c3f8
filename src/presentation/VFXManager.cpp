#include "presentation/VFXManager.h"

#include "engine/fx/ParticleEffect.h"
#include "engine/pool/Templates.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"
#include "foundation/Vector3Extensions.h"
#include "presentation/DamagePopup.h"

namespace {
// The channels VFXManager listens to, each with its handler.
constexpr auto kListeners = Listen(&VFXManager::OnWinStateChannel, &VFXManager::Victory,
                                   &VFXManager::InitializeStateChannel, &VFXManager::OnInitialize);
} // namespace

namespace {

constexpr float kPopupLift = 1.f;
constexpr float kPopupScatter = 0.15f;
constexpr float kPopupTilt = 27.76f;

const engine::ParticleEffect* Pick(const std::vector<const engine::ParticleEffect*>& list, std::size_t i) {
    return i < list.size() ? list[i] : nullptr;
}

} // namespace

void VFXManager::OnEnable() {
    SubscribeAll(this, kListeners);
}

void VFXManager::OnDisable() {
    UnsubscribeAll(this, kListeners);
}

void VFXManager::Circle(engine::Vec3 pos) {
    if (!circlePf)
        return;
    engine::Spawn(circlePf, pos + UP_PADDING, circlePf->transform().rotation());
}

void VFXManager::Explosion(engine::Vec3 pos, FXType size) {
    const engine::ParticleEffect* pf = nullptr;
    if (size == FXType::Small)
        pf = Pick(explosions, 1);
    else if (size == FXType::Medium)
        pf = Pick(explosions, 0);
    if (pf)
        engine::Spawn(pf, pos, engine::math::Identity());
}

void VFXManager::Spark(engine::Vec3 pos, FXType size) {
    const engine::ParticleEffect* pf = nullptr;
    if (size == FXType::Small)
        pf = Pick(sparksPf, 0);
    else if (size == FXType::Medium)
        pf = Pick(sparksPf, 1);
    if (pf)
        engine::Spawn(pf, pos, engine::math::Identity());
}

DamagePopup* VFXManager::SpawnPopup(engine::Vec3 position) {
    if (!damagePopupPf)
        return nullptr;
    const engine::Vec3 at = Drovak::Vector3Extensions::Rnd(position + engine::Vec3(0.f, kPopupLift, 0.f),
                                                           kPopupScatter, kPopupScatter, kPopupScatter);
    return engine::Spawn(damagePopupPf, at, engine::math::Euler(kPopupTilt, 0.f, 0.f));
}

void VFXManager::DoFloatingText(engine::Vec3 position, std::string_view text) {
    if (DamagePopup* popup = SpawnPopup(position))
        popup->SetText(text);
}

void VFXManager::DoFloatingText(engine::Vec3 position, std::string_view text, float animationDuration) {
    if (DamagePopup* popup = SpawnPopup(position))
        popup->SetText(text, animationDuration);
}

void VFXManager::Victory() {
    for (engine::ParticleEffect* c : Confetties)
        if (c)
            c->Play();
}

void VFXManager::OnInitialize() {
    for (engine::ParticleEffect* c : Confetties)
        if (c)
            c->Stop(true, true);
}
