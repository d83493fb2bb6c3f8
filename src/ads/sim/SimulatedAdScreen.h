#pragma once

// What the simulated network shows while a full-screen ad is up: a placeholder screen that is
// plainly not a real advertisement, with a countdown and a close button. A rewarded ad earns
// its reward only when the countdown has run out (watched to the end); closing it earlier
// earns nothing. The countdown runs on real frame time and stands still while the
// application is paused. The screens draw it from the plain values below, and keep the
// banner strip (bannerHeight pixels at the bottom edge) free.
#include "ads/sim/AdTypes.h"
#include "engine/core/Component.h"

#include <optional>
#include <string>

namespace ads::sim {

class AdNetworkSimulator;

class SimulatedAdScreen : public engine::Component {
public:
    AdNetworkSimulator* network = nullptr;
    // How long each format plays before it counts as watched.
    float interstitialSeconds = 3.f;
    float rewardedSeconds = 5.f;
    // The banner's 60 density-independent pixels at this many pixels each.
    float pixelsPerDp = 1.f;

    // --- What the screen shows -----------------------------------------------------------------
    bool visible() const { return m_showing.has_value(); }
    std::optional<AdFormat> format() const { return m_showing; }
    // Seconds left until the ad has played to its end (0 once it has).
    float secondsLeft() const { return m_secondsLeft; }
    bool watched() const { return visible() && m_secondsLeft <= 0.f; }
    // "TEST AD" on a test device, "AD" otherwise: never mistakable for a real one.
    std::string title() const;
    // "Reward in 3 s" / "Ends in 2 s" while it plays; "Reward earned" / "Ad over" after.
    std::string countdownText() const;
    std::string closeText() const { return "Close"; }
    bool bannerShowing() const;
    // Pixels of the loaded banner's height (0 without one); HeightOf: of a banner that size.
    float bannerHeight() const;
    float HeightOf(AdSize size) const { return float(size.height) * pixelsPerDp; }

    // The close button (the Escape key too, until the screens draw one). A rewarded ad closed
    // before its end earns nothing.
    void Close();

protected:
    void OnUpdate() override;
    void OnPause(bool paused) override { m_paused = paused; }

private:
    std::optional<AdFormat> m_showing;
    float m_secondsLeft = 0.f;
    bool m_paused = false;
};

// Developer key of the window: O takes the device's internet access away or gives it back
// (the simulated network's offline mode recovers through it).
class NetworkKey : public engine::Component {
protected:
    void OnUpdate() override;
};

} // namespace ads::sim
