#include "ads/AdController.h"

#include "ads/AdNetworkAdapter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Reachability.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"
#include "game/save/GameData.h"

using Velmo::Data::GameData;

bool AdController::Premium() {
    return GameData::current && GameData::current->IsPremium;
}

void AdController::Log(std::string_view line) const {
    if (log)
        log(line);
    else
        engine::Log::Info(line);
}

namespace {

// The adapter's notification lists the controller listens to, with their handlers: one table
// subscribes and unsubscribes, so the two cannot drift apart.
struct AdapterListener {
    AdCallbackList AdNetworkAdapter::*list;
    void (AdController::*handler)();
};
constexpr AdapterListener kAdapterListeners[] = {
    {&AdNetworkAdapter::OnInitComplete, &AdController::InitializeAds},
    {&AdNetworkAdapter::OnBannerAdFailed, &AdController::BannerAdFailed},
    {&AdNetworkAdapter::OnInterstitialClosed, &AdController::InterstitialClosed},
    {&AdNetworkAdapter::OnInterstitialFailedToLoad, &AdController::InterstitialFailedToLoad},
    {&AdNetworkAdapter::OnRewardedClosed, &AdController::RewardedClosed},
    {&AdNetworkAdapter::OnRewardedUserEarnedReward, &AdController::RewardedUserEarnedReward},
    {&AdNetworkAdapter::OnRewardedFailedToLoad, &AdController::RewardedFailedToLoad},
    {&AdNetworkAdapter::OnRewardedFailedToShow, &AdController::RewardedFailedToShow},
    {&AdNetworkAdapter::OnRewardedLoaded, &AdController::RewardedLoaded},
};

constexpr auto kListeners = Listen(&AdController::RewardedAdChannel, &AdController::ShowRewardedAd,
                                   &AdController::InterstitialAdChannel, &AdController::ShowInterstitialAd);

} // namespace

void AdController::OnEnable() {
    if (Premium()) {
        gameObject().SetActive(false);
        return;
    }
    if (adNetwork)
        for (const AdapterListener& l : kAdapterListeners)
            ((*adNetwork).*l.list).Subscribe(this, l.handler);
    SubscribeAll(this, kListeners);
    m_subscribed = true;
    if (adNetwork)
        adNetwork->Initialization();
    checkNetworkReachability = false;
    IsRewardEarned = false;
    IsRewardedClosed = false;
    IsRewardedShowFailed = false;
    m_closeAlreadyReported = false;
}

void AdController::OnDisable() {
    if (!m_subscribed)
        return;
    m_subscribed = false;
    if (adNetwork)
        for (const AdapterListener& l : kAdapterListeners)
            ((*adNetwork).*l.list).Unsubscribe(this, l.handler);
    UnsubscribeAll(this, kListeners);
}

void AdController::OnStart() {
    SetEnabled(!Premium());
}

void AdController::RaiseReturn(bool earned) {
    if (RewardedAdReturnChannel)
        RewardedAdReturnChannel->RaiseEvent(earned);
}

void AdController::OnUpdate() {
    if (IsRewardedClosed.exchange(false)) {
        // exchange, not read-then-clear: an earned notification arriving in between is kept
        // for the next close instead of being lost.
        const bool earned = IsRewardEarned.exchange(false);
        if (m_closeAlreadyReported)
            m_closeAlreadyReported = false;
        else
            RaiseReturn(earned);
    }
    if (IsRewardedShowFailed.exchange(false))
        RaiseReturn(false);
    if (IsRewardedChanged.exchange(false)) {
        if (RewardedAdAvailableChannel)
            RewardedAdAvailableChannel->RaiseEvent(RewardedAdState.load());
    }
    if (checkNetworkReachability)
        CheckNetworkReachability();
}

void AdController::OnPause(bool paused) {
    // A reward the player has earned is paid now, before the game may be stopped in the
    // background or quit; the close of that ad, when it comes, is then not reported again.
    if (!paused || !m_subscribed || !IsRewardEarned.exchange(false))
        return;
    m_closeAlreadyReported = !IsRewardedClosed.exchange(false);
    RaiseReturn(true);
}

void AdController::CheckNetworkReachability() {
    networkCheckTimer += time().deltaTime();
    if (networkCheckTimer < reloadDelayOnFailed)
        return;
    const bool reachable = IsNetworkReachable();
    Log(std::string("IsNetworkReachable(): ") + (reachable ? "True" : "False"));
    checkNetworkReachability = !reachable;
    if (reachable)
        InitializeAds();
    networkCheckTimer = 0.f;
}

bool AdController::IsNetworkReachable() {
    return engine::Network::IsReachable();
}

void AdController::InitializeAds() {
    if (!adNetwork)
        return;
    adNetwork->RequestBannerAd();
    adNetwork->RequestAndLoadInterstitialAd();
    adNetwork->RequestAndLoadRewardedAd();
}

void AdController::ShowInterstitialAd() {
    if (adNetwork && adNetwork->CanShowInterstitialAd())
        adNetwork->ShowInterstitialAd();
}

void AdController::ShowRewardedAd() {
    if (!adNetwork)
        return;
    // The game has already moved on to the next level and waits for this ad's answer to pay
    // the claim. With nothing loaded the adapter only logs; report that as an ad that ended
    // without reward, so the player still gets the plain reward instead of nothing.
    if (!adNetwork->CanShowRewardedAd())
        IsRewardedShowFailed = true;
    adNetwork->ShowRewardedAd();
}

void AdController::SetRewardedAdState(bool state) {
    RewardedAdState = state;
    IsRewardedChanged = true;
}

void AdController::BannerAdFailed() {
    checkNetworkReachability = true;
}

void AdController::InterstitialClosed() {
    if (adNetwork)
        adNetwork->RequestAndLoadInterstitialAd();
}

void AdController::InterstitialFailedToLoad() {
    checkNetworkReachability = true;
}

void AdController::RewardedLoaded() {
    // The state before the flag: the poll that sees the flag must see the new state.
    RewardedAdState = true;
    IsRewardedChanged = true;
}

void AdController::RewardedUserEarnedReward() {
    IsRewardEarned = true;
}

void AdController::RewardedClosed() {
    IsRewardedClosed = true;
    if (adNetwork)
        adNetwork->RequestAndLoadRewardedAd();
}

void AdController::RewardedFailedToLoad() {
    checkNetworkReachability = true;
    RewardedAdState = false;
    IsRewardedChanged = true;
}

void AdController::RewardedFailedToShow() {
    RewardedFailedToLoad();
    // The ad that was asked for ends here, without reward and without a close.
    IsRewardedShowFailed = true;
}
