#pragma once

// The public types of the simulated ads network: what a mobile ads SDK hands its caller.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ads::sim {

enum class AdFormat { Banner, Interstitial, Rewarded };
std::string_view AdFormatName(AdFormat format); // "banner", "interstitial", "rewarded"

// Global settings of every request: the devices that get test ads.
struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

// Targeting options of one request; the game sends none.
struct AdRequest {
    std::vector<std::string> keywords;
};

// A failure to show; text form "Code: 1, Message: ..., Domain: ...".
struct AdError {
    int code = 0;
    std::string message;
    std::string domain = "sim.ads";

    std::string ToString() const;
};

// A failure to load; same text form.
struct LoadAdError : AdError {};

// Load error codes, as the network reports them.
enum AdErrorCode : int {
    kInternalError = 0,
    kInvalidRequest = 1,
    kNetworkError = 2,
    kNoFill = 3,
    kAdAlreadyUsed = 4,
    kAdNotReady = 5,
};

// Revenue of one paid event: micro-units of `currencyCode`.
struct AdValue {
    std::int64_t value = 0;
    std::string currencyCode;
};

// What watching a rewarded ad earns.
struct Reward {
    std::string type;
    double amount = 0.0;
};

// Handed to the initialisation callback; text form "InitializationStatus(ready, test mode)".
struct InitializationStatus {
    bool ready = false;
    bool testDevice = false;

    std::string ToString() const;
};

// Banner sizes in density-independent pixels.
struct AdSize {
    int width = 0;
    int height = 0;
    static constexpr AdSize IabBanner() { return {468, 60}; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// Every notification an ad object sends; each format uses its part. Set them before loading:
// they are called on the network's own thread, never on the caller's.
struct AdListener {
    std::function<void()> onLoaded;
    std::function<void(const LoadAdError&)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
    std::function<void()> onImpression;
    std::function<void(const AdError&)> onFailedToShow;
    std::function<void(const Reward&)> onUserEarnedReward;
    std::function<void(const AdValue&)> onPaid;
};

} // namespace ads::sim
