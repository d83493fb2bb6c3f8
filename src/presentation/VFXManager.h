#pragma once

#include "engine/core/MathUtil.h"
#include "foundation/FXType.h"
#include "foundation/SceneSingleton.h"

#include <array>
#include <cstddef>
#include <functional>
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
    // A paid reward: handed to `rewardFlight` (the screens fly it to the coin counter) when
    // set, else a floating text. The scatter is drawn either way, as a floating text would.
    void DoRewardText(engine::Vec3 position, std::string_view text, float animationDuration);
    std::function<void(std::string_view)> rewardFlight;
    // "$" and the coins of a hit, as a floating text. Hits on one spot come many a second
    // (a crowd at a flag): a hit near a coin text that rose less than kGatherSeconds ago adds
    // its coins to that text instead of piling another on top. The scatter is drawn either
    // way, so the game's random sequence does not depend on what was on screen.
    void DoFloatingCoins(engine::Vec3 position, double coins);
    static constexpr float kGatherSeconds = 0.3f;
    static constexpr float kGatherRadius = 1.f;
    void Victory();
    void OnInitialize();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Vec3 PopupPoint(engine::Vec3 position) const;
    DamagePopup* SpawnPopup(engine::Vec3 position);

    // The coin texts that may still gather hits; a fixed ring, so hits allocate nothing.
    struct CoinText {
        DamagePopup* popup = nullptr;
        engine::Vec3 source{0.f};
        float started = -1.f;
        double coins = 0.0;
    };
    std::array<CoinText, 16> m_coinTexts{};
    std::size_t m_nextCoinText = 0;
};
