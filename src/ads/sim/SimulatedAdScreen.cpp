/*
 * Polls the simulated network each frame and keeps a copy of the ad it reports, from which the
 * texts, the countdown and the close button work. A change in that report restarts the countdown,
 * and running out on a rewarded ad tells the network that the reward is earned. A separate
 * component flips the engine's reachability with a key.
 */
#include "ads/sim/SimulatedAdScreen.h"

#include "ads/sim/AdNetworkSimulator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/net/Reachability.h"

#include <cmath>

namespace ads::sim {

std::string SimulatedAdScreen::title() const {
    return network && network->testAds() ? "TEST AD" : "AD";
}

std::string SimulatedAdScreen::countdownText() const {
    const bool rewarded = m_showing == AdFormat::Rewarded;
    if (m_secondsLeft <= 0.f)
        return rewarded ? "Reward earned" : "Ad over";
    // Rounds up: 2.1 s left reads "3 s", and the text can't show 0 s while the ad still plays.
    const int seconds = int(std::ceil(m_secondsLeft));
    return (rewarded ? "Reward in " : "Ends in ") + std::to_string(seconds) + " s";
}

bool SimulatedAdScreen::bannerShowing() const {
    return network && network->bannerShowing();
}

float SimulatedAdScreen::bannerHeight() const {
    if (!network)
        return 0.f;
    const auto size = network->bannerSize();
    return size ? HeightOf(*size) : 0.f;
}

void SimulatedAdScreen::Close() {
    if (network && m_showing)
        network->UserCloses();
    // Cleared here, not on the next update, so visible() is false at once.
    m_showing.reset();
}

void SimulatedAdScreen::OnUpdate() {
    const std::optional<AdFormat> now = network ? network->showing() : std::nullopt;
    if (now != m_showing) {
        // A new ad on screen starts its countdown; a vanished one (it broke off) leaves.
        m_showing = now;
        m_secondsLeft = now == AdFormat::Rewarded ? rewardedSeconds : interstitialSeconds;
        if (!now)
            m_secondsLeft = 0.f;
        return;
    }
    if (m_showing && engine::InputSystem::For(scene()).GetKeyDown(engine::Key::Escape)) {
        Close();
        return;
    }
    if (!m_showing || m_paused || m_secondsLeft <= 0.f)
        return;
    m_secondsLeft -= time().unscaledDeltaTime();
    if (m_secondsLeft <= 0.f) {
        // Exactly 0 makes later frames return early above, so one countdown earns one reward.
        m_secondsLeft = 0.f;
        if (m_showing == AdFormat::Rewarded)
            network->UserEarnsReward();
    }
}

void NetworkKey::OnUpdate() {
    if (engine::InputSystem::For(scene()).GetKeyDown(engine::Key::O))
        engine::Network::SetReachable(!engine::Network::IsReachable());
}

} // namespace ads::sim
