#pragma once

// The game's side of the ads SDK: initialises it, creates and loads the three formats the
// game uses (a banner, an interstitial, a rewarded ad), shows the full-screen ones, writes
// one log line per notification and turns the notifications the game cares about into
// plain callback lists (AdController subscribes). No game logic lives here.
//
// The SDK notifies on its own thread: the handlers only log and fire the lists, on that
// thread. Requests may come from either thread, so the three ad objects sit behind a lock.
#include "ads/AdCallbackList.h"
#include "ads/sim/AdNetworkSimulator.h"
#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The ad unit identifiers and the physical test device of the ad network account. They
// come from settings (data/ads.json), never from the code.
struct AdNetworkSettings {
    std::string bannerAdUnit;
    std::string interstitialAdUnit;
    std::string rewardedAdUnit;
    std::string testDeviceId;
};

class AdNetworkAdapter : public engine::Component {
public:
    AdCallbackList OnInitComplete;
    AdCallbackList OnBannerAdFailed;
    AdCallbackList OnInterstitialLoaded;
    AdCallbackList OnInterstitialFailedToLoad;
    AdCallbackList OnInterstitialOpening;
    AdCallbackList OnInterstitialClosed;
    AdCallbackList OnInterstitialFailedToShow;
    AdCallbackList OnRewardedLoaded;
    AdCallbackList OnRewardedFailedToLoad;
    AdCallbackList OnRewardedOpening;
    AdCallbackList OnRewardedClosed;
    AdCallbackList OnRewardedUserEarnedReward;
    AdCallbackList OnRewardedFailedToShow;

    // The SDK; set by the scene before the object goes live, and it outlives this component.
    ads::sim::AdNetworkSimulator* sdk = nullptr;

    // Ad unit identifiers. The iOS ones take the same values; this build reads the others.
    std::string androidBannerID;
    std::string androidInterstitialID;
    std::string androidRewardedID;
    std::string iOSBannerID;
    std::string iOSInterstitialID;
    std::string iOSRewardedID;
    // The physical device that gets test ads, besides "SIMULATOR".
    std::string testDeviceID;
    ads::sim::AdPosition BannerPosition = ads::sim::AdPosition::Bottom;
    // Every banner is this size; the screens keep its room free before one has loaded.
    static constexpr ads::sim::AdSize kBannerSize = ads::sim::AdSize::IabBanner();
    // Not read: the banner is requested regardless.
    bool EnableBannerAds = false;

    // Where the log lines go: the engine's log unless a test listens. Called on either thread.
    std::function<void(std::string_view)> log;

    void ApplySettings(const AdNetworkSettings& settings);

    void Initialization();
    void HandleInitCompleteAction(const ads::sim::InitializationStatus& status);
    void RequestBannerAd();
    void DestroyBannerAd();
    void RequestAndLoadInterstitialAd();
    bool CanShowInterstitialAd() const;
    void ShowInterstitialAd();
    void RequestAndLoadRewardedAd();
    bool CanShowRewardedAd() const;
    void ShowRewardedAd();
    ads::sim::AdRequest CreateAdRequest() const { return {}; }

    // The text of the paid-event line: "<message> (currency: USD, value: 1234". The format
    // has no closing parenthesis.
    static std::string PaidEventLine(std::string_view message, const ads::sim::AdValue& value);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Log(std::string_view line) const;
    void Track(const std::shared_ptr<ads::sim::SimulatedAd>& ad);

    mutable std::mutex m_mutex; // guards the three ad objects and m_created
    std::shared_ptr<ads::sim::BannerView> bannerView;
    std::shared_ptr<ads::sim::InterstitialAd> interstitialAd;
    std::shared_ptr<ads::sim::RewardedAd> rewardedAd;
    // Every ad object made here that may still notify; silenced when this component goes.
    std::vector<std::weak_ptr<ads::sim::SimulatedAd>> m_created;
    // The initialisation callback checks it: the SDK may answer after this component is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
