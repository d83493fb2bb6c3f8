#pragma once

// Adds the advertising: the simulated ads network (a scene subsystem: it hears the game
// time at the end of every frame), the ad network adapter and the ad controller, wired to
// the game's ad channels. Without ads (no --ads, no SLOTFRONT_ADS) none of this exists and
// the game's ad requests reach nobody.
#include "ads/sim/AdNetworkSimulator.h"
#include "app/data/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct GameContext;
struct AdNetworkSettings;
struct ArmyObjects;
struct UiObjects;
class AdNetworkAdapter;
class AdController;
namespace ads::sim {
class SimulatedAdScreen;
}

struct AdsOptions {
    ads::sim::NetworkMode mode = ads::sim::NetworkMode::Ok;
    // Seeds the network's own generator; the game's generator never serves it.
    std::uint64_t seed = 0;
};

// What BuildAds made (owned by the scene).
struct AdsObjects {
    ads::sim::AdNetworkSimulator* network = nullptr;
    AdNetworkAdapter* adapter = nullptr;
    AdController* controller = nullptr;
    // The placeholder ad screen and banner strip (BuildAdScreen); the window has them,
    // headless runs only when they draw (screenshot).
    ads::sim::SimulatedAdScreen* screen = nullptr;
};

// The file of ad unit identifiers and the test device, in the designer data directory.
inline constexpr const char* kAdsFile = "ads.json";

// Reads ads.json; the error is "<display>: <field>: <problem>".
designer::Result<AdNetworkSettings> ParseAdNetworkSettings(std::string_view text, const std::string& display);

// Call after the game manager and the screens exist (the controller reads IsPremium when it
// is enabled; the win panel's claim waits for a rewarded ad). The error names ads.json.
designer::Result<AdsObjects> BuildAds(GameContext& ctx, const AdsOptions& options, const UiObjects& ui);

// The placeholder full-screen ad and the banner strip, drawn over the screens, answered by
// the person at the screen (close button, Escape; O switches the internet). Call after
// BuildAds and the screens.
void BuildAdScreen(GameContext& ctx, AdsObjects& ads, const ArmyObjects& army, const UiObjects& ui);

// The mode from `--ads MODE`, else from SLOTFRONT_ADS; nothing when neither asks for ads.
// `error` names a bad value.
std::optional<ads::sim::NetworkMode> ResolveAdsMode(const std::optional<std::string>& option,
                                                    std::string& error);
