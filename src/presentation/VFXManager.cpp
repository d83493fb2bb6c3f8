/*
 * Spawns effects and floating texts from prefabs, skipping any spawn whose prefab is missing.
 * PopupPoint places the texts and draws their random scatter, so the number of calls to it matters
 * as much as its result. Coin hits first look through a small ring of recent popups and start a
 * new one only when none can take them. While the manager is enabled, the win channel plays the
 * confetti and the initialize channel stops it.
 */
#include "presentation/VFXManager.h"

#include "engine/fx/ParticleEffect.h"
#include "engine/pool/Templates.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"
#include "foundation/Vector3Extensions.h"
#include "presentation/DamagePopup.h"

#include <cstdio>

namespace {
// The channels VFXManager listens to, each with its handler.
constexpr auto kListeners = Listen(&VFXManager::OnWinStateChannel, &VFXManager::Victory,
                                   &VFXManager::InitializeStateChannel, &VFXManager::OnInitialize);
} // namespace

namespace {

constexpr float kPopupLift = 1.f;
constexpr float kPopupScatter = 0.15f;
constexpr float kPopupTilt = 27.76f;

// An index past the end gives null, so a list that was filled only in part costs an effect, not an
// out-of-range read.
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
    // Also null for a size other than Small or Medium.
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

engine::Vec3 VFXManager::PopupPoint(engine::Vec3 position) const {
    return Drovak::Vector3Extensions::Rnd(position + engine::Vec3(0.f, kPopupLift, 0.f), kPopupScatter,
                                          kPopupScatter, kPopupScatter);
}

DamagePopup* VFXManager::SpawnPopup(engine::Vec3 position) {
    if (!damagePopupPf)
        return nullptr;
    return engine::Spawn(damagePopupPf, PopupPoint(position), engine::math::Euler(kPopupTilt, 0.f, 0.f));
}

void VFXManager::DoFloatingCoins(engine::Vec3 position, double coins) {
    if (!damagePopupPf)
        return;
    // Keep this ahead of the loop, and spawn below with `at`: SpawnPopup would call PopupPoint a
    // second time.
    const engine::Vec3 at = PopupPoint(position);
    const float now = time().time();
    char text[32];
    for (CoinText& c : m_coinTexts) {
        // Younger than any popup's life, so the popup is still the one this text started.
        if (!c.popup || now - c.started > kGatherSeconds || !c.popup->gameObject().activeInHierarchy() ||
            engine::math::Distance(c.source, position) > kGatherRadius)
            continue;
        // `started` is not renewed, so a text gathers for 0.3 s in total: $5 begun at 10.0 s
        // becomes $12 with 7 more at 10.2 s, but a hit at 10.35 s starts a new text.
        c.coins += coins;
        // The cast drops the fraction only from the display; the sum keeps it, so two hits of 0.6
        // show $0, then $1.
        const int n = std::snprintf(text, sizeof text, "$%lld", static_cast<long long>(c.coins));
        c.popup->Retext(std::string_view(text, size_t(n > 0 ? n : 0)));
        return;
    }
    DamagePopup* popup = engine::Spawn(damagePopupPf, at, engine::math::Euler(kPopupTilt, 0.f, 0.f));
    if (!popup)
        return;
    const int n = std::snprintf(text, sizeof text, "$%lld", static_cast<long long>(coins));
    popup->SetText(std::string_view(text, size_t(n > 0 ? n : 0)));
    // Stores the hit's own position, not the scattered one, so the radius is measured between
    // hits. The 17th text takes the first one's entry; that popup stays up but gathers no more.
    m_coinTexts[m_nextCoinText] = CoinText{popup, position, now, coins};
    m_nextCoinText = (m_nextCoinText + 1) % m_coinTexts.size();
}

void VFXManager::DoFloatingText(engine::Vec3 position, std::string_view text) {
    if (DamagePopup* popup = SpawnPopup(position))
        popup->SetText(text);
}

void VFXManager::DoFloatingText(engine::Vec3 position, std::string_view text, float animationDuration) {
    if (DamagePopup* popup = SpawnPopup(position))
        popup->SetText(text, animationDuration);
}

void VFXManager::DoRewardText(engine::Vec3 position, std::string_view text, float animationDuration) {
    if (!rewardFlight) {
        DoFloatingText(position, text, animationDuration);
        return;
    }
    // SpawnPopup draws nothing without a prefab, so this path must not either.
    if (damagePopupPf)
        (void)PopupPoint(position); // the game's random sequence stays the one a popup leaves
    rewardFlight(text);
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
