/*
 * Turns the ads SDK's per-ad listeners into the argument-free callback lists that AdController
 * subscribes to. A request creates an ad object and stores it under m_mutex, then attaches the
 * listener and starts loading with the lock released. The show and query methods copy the stored
 * pointer under the same lock and work on the copy, because requests can come from the ads
 * network's thread as well as the frame thread. Settings have to be applied before Initialization
 * and the first requests, which read the IDs.
 */
#include "ads/AdNetworkAdapter.h"

#include "engine/core/CharConv.h"
#include "engine/core/Log.h"

using namespace ads::sim;

namespace {

constexpr std::string_view kSimulatorDevice = "SIMULATOR";

// A double's shortest text that reads back the same: 10, 2.5, 1e+15.
std::string DoubleText(double v) {
    // The shortest round-trip text of a double needs at most 24 characters, as in
    // -1.7976931348623157e+308, so 32 leaves room.
    char buf[32];
    const auto [end, ec] = engine::ToChars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("NaN");
}

} // namespace

// Both platform fields get the same unit ID, and the requests below read the android ones. An ad
// takes its ID when it is created, so a later change reaches only the next request.
void AdNetworkAdapter::ApplySettings(const AdNetworkSettings& settings) {
    androidBannerID = iOSBannerID = settings.bannerAdUnit;
    androidInterstitialID = iOSInterstitialID = settings.interstitialAdUnit;
    androidRewardedID = iOSRewardedID = settings.rewardedAdUnit;
    testDeviceID = settings.testDeviceId;
}

void AdNetworkAdapter::Log(std::string_view line) const {
    if (log)
        log(line);
    else
        engine::Log::Info(line);
}

std::string AdNetworkAdapter::PaidEventLine(std::string_view message, const AdValue& value) {
    return std::string(message) + " (currency: " + value.currencyCode +
           ", value: " + std::to_string(value.value);
}

// Takes no lock itself: callers hold m_mutex. The list holds weak pointers, so it keeps no ad
// alive, and dropping expired entries on each call stops it growing with every reload.
void AdNetworkAdapter::Track(const std::shared_ptr<SimulatedAd>& ad) {
    std::erase_if(m_created, [](const std::weak_ptr<SimulatedAd>& w) { return w.expired(); });
    m_created.push_back(ad);
}

void AdNetworkAdapter::Initialization() {
    if (!sdk)
        return;
    RequestConfiguration configuration;
    configuration.testDeviceIds = {std::string(kSimulatorDevice), testDeviceID};
    sdk->SetRequestConfiguration(std::move(configuration));
    // The completion may arrive after OnDestroy has reset m_alive; the weak pointer then fails to
    // lock and this is not touched.
    sdk->Initialize([this, alive = std::weak_ptr<bool>(m_alive)](const InitializationStatus& status) {
        if (alive.lock())
            HandleInitCompleteAction(status);
    });
}

// The status is only logged. Listeners are told whatever it says, and AdController answers by
// requesting all three ads.
void AdNetworkAdapter::HandleInitCompleteAction(const InitializationStatus& status) {
    Log("HandleInitCompleteAction:" + status.ToString());
    OnInitComplete.Invoke();
}

void AdNetworkAdapter::RequestBannerAd() {
    Log("Requesting Banner ad.");
    if (!sdk)
        return;
    std::shared_ptr<BannerView> banner;
    {
        std::lock_guard lock(m_mutex);
        if (bannerView)
            bannerView->Destroy();
        bannerView = sdk->CreateBanner(androidBannerID, kBannerSize, BannerPosition);
        // The local copy keeps this banner alive once the lock is released, even if another
        // request replaces the member.
        banner = bannerView;
        Track(banner);
    }
    AdListener l;
    l.onLoaded = [this] { Log("Banner ad loaded."); };
    l.onFailedToLoad = [this](const LoadAdError& error) {
        Log("Banner ad failed to load with error: " + error.ToString());
        OnBannerAdFailed.Invoke();
    };
    l.onOpening = [this] { Log("Banner ad opening."); };
    l.onClosed = [this] { Log("Banner ad closed."); };
    l.onPaid = [this](const AdValue& v) { Log(PaidEventLine("Banner ad received a paid event.", v)); };
    banner->SetListener(std::move(l));
    banner->LoadAd(CreateAdRequest());
}

// The pointer is kept after Destroy, so the next RequestBannerAd calls Destroy on the same banner
// again.
void AdNetworkAdapter::DestroyBannerAd() {
    std::lock_guard lock(m_mutex);
    if (bannerView)
        bannerView->Destroy();
}

void AdNetworkAdapter::RequestAndLoadInterstitialAd() {
    Log("Requesting Interstitial ad.");
    if (!sdk)
        return;
    std::shared_ptr<InterstitialAd> ad;
    {
        std::lock_guard lock(m_mutex);
        if (interstitialAd)
            interstitialAd->Destroy();
        interstitialAd = sdk->CreateInterstitial(androidInterstitialID);
        ad = interstitialAd;
        Track(ad);
    }
    AdListener l;
    l.onLoaded = [this] {
        Log("Interstitial ad loaded.");
        OnInterstitialLoaded.Invoke();
    };
    l.onFailedToLoad = [this](const LoadAdError& error) {
        Log("Interstitial ad failed to load with error: " + error.ToString());
        OnInterstitialFailedToLoad.Invoke();
    };
    l.onOpening = [this] {
        Log("Interstitial ad opening.");
        OnInterstitialOpening.Invoke();
    };
    l.onClosed = [this] {
        Log("Interstitial ad closed.");
        // AdController answers this by calling RequestAndLoadInterstitialAd from inside the
        // handler, which locks m_mutex again; firing it with the lock held would deadlock.
        OnInterstitialClosed.Invoke();
    };
    l.onImpression = [this] { Log("Interstitial ad recorded an impression."); };
    l.onFailedToShow = [this](const AdError& error) {
        Log("Interstitial ad failed to show." + error.ToString());
        OnInterstitialFailedToShow.Invoke();
    };
    l.onPaid = [this](const AdValue& v) { Log(PaidEventLine("Interstitial ad received a paid event.", v)); };
    // The listener goes in before LoadAd so that no early result is missed.
    ad->SetListener(std::move(l));
    ad->LoadAd(CreateAdRequest());
}

bool AdNetworkAdapter::CanShowInterstitialAd() const {
    std::shared_ptr<InterstitialAd> ad;
    {
        std::lock_guard lock(m_mutex);
        ad = interstitialAd;
    }
    return ad && ad->IsLoaded();
}

void AdNetworkAdapter::ShowInterstitialAd() {
    std::shared_ptr<InterstitialAd> ad;
    {
        std::lock_guard lock(m_mutex);
        ad = interstitialAd;
    }
    // Checked again here because the ad may have been replaced since the caller asked
    // CanShowInterstitialAd.
    if (ad && ad->IsLoaded())
        ad->Show();
}

void AdNetworkAdapter::RequestAndLoadRewardedAd() {
    Log("Requesting Rewarded ad.");
    if (!sdk)
        return;
    std::shared_ptr<RewardedAd> ad;
    {
        // The previous one is replaced, not destroyed: what it still sends arrives here too.
        std::lock_guard lock(m_mutex);
        rewardedAd = sdk->CreateRewarded(androidRewardedID);
        ad = rewardedAd;
        // A replaced ad is no longer reachable through rewardedAd, so this entry is what lets
        // OnDestroy still detach its listener.
        Track(ad);
    }
    AdListener l;
    l.onLoaded = [this] {
        Log("Reward ad loaded.");
        OnRewardedLoaded.Invoke();
    };
    l.onFailedToLoad = [this](const LoadAdError& error) {
        Log("Reward ad failed to load." + error.ToString());
        OnRewardedFailedToLoad.Invoke();
    };
    l.onOpening = [this] {
        Log("Reward ad opening.");
        OnRewardedOpening.Invoke();
    };
    l.onFailedToShow = [this](const AdError& error) {
        Log("Reward ad failed to show with error: " + error.message);
        OnRewardedFailedToShow.Invoke();
    };
    l.onClosed = [this] {
        Log("Reward ad closed.");
        OnRewardedClosed.Invoke();
    };
    l.onUserEarnedReward = [this](const Reward& reward) {
        // The amount goes no further than the log, since the callback list carries no arguments.
        Log("User earned Reward ad reward: " + DoubleText(reward.amount));
        OnRewardedUserEarnedReward.Invoke();
    };
    l.onImpression = [this] { Log("Reward ad recorded an impression."); };
    l.onPaid = [this](const AdValue& v) { Log(PaidEventLine("Rewarded ad received a paid event.", v)); };
    ad->SetListener(std::move(l));
    ad->LoadAd(CreateAdRequest());
}

bool AdNetworkAdapter::CanShowRewardedAd() const {
    std::shared_ptr<RewardedAd> ad;
    {
        std::lock_guard lock(m_mutex);
        ad = rewardedAd;
    }
    return ad && ad->IsLoaded();
}

// When nothing is loaded no callback fires, so AdController checks CanShowRewardedAd first and
// records the failed show itself.
void AdNetworkAdapter::ShowRewardedAd() {
    std::shared_ptr<RewardedAd> ad;
    {
        std::lock_guard lock(m_mutex);
        ad = rewardedAd;
    }
    if (ad && ad->IsLoaded())
        ad->Show();
    else
        Log("Rewarded ad is not ready yet.");
}

void AdNetworkAdapter::OnDisable() {
    // The reference stays: only a new request replaces it.
    DestroyBannerAd();
}

void AdNetworkAdapter::OnDestroy() {
    // The SDK may outlive this component: nothing it still has queued may reach us.
    m_alive.reset();
    std::lock_guard lock(m_mutex);
    // The listeners capture a raw this, so each ad still alive gets an empty one, including
    // rewarded ads that were replaced earlier.
    for (const auto& weak : m_created)
        if (const auto ad = weak.lock())
            ad->SetListener({});
    m_created.clear();
}
