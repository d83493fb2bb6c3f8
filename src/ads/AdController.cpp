#include "ads/AdController.h"

#include "ads/AdNetworkAdapter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Reachability.h"
#include "foundation/EventChannels.h"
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

void AdController::OnEnable() {
    if (Premium()) {
        gameObject().SetActive(false);
        return;
    }
    if (adNetwork) {
        AdNetworkAdapter& a = *adNetwork;
        a.OnInitComplete.Subscribe(this, &AdController::InitializeAds);
        a.OnBannerAdFailed.Subscribe(this, &AdController::BannerAdFailed);
        a.OnInterstitialClosed.Subscribe(this, &AdController::InterstitialClosed);
        a.OnInterstitialFailedToLoad.Subscribe(this, &AdController::InterstitialFailedToLoad);
        a.OnRewardedClosed.Subscribe(this, &AdController::RewardedClosed);
        a.OnRewardedUserEarnedReward.Subscribe(this, &AdController::RewardedUserEarnedReward);
        a.OnRewardedFailedToLoad.Subscribe(this, &AdController::RewardedFailedToLoad);
        a.OnRewardedFailedToShow.Subscribe(this, &AdController::RewardedFailedToShow);
        a.OnRewardedLoaded.Subscribe(this, &AdController::RewardedLoaded);
    }
    if (RewardedAdChannel)
        RewardedAdChannel->Subscribe(this, &AdController::ShowRewardedAd);
    if (InterstitialAdChannel)
        InterstitialAdChannel->Subscribe(this, &AdController::ShowInterstitialAd);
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
    if (adNetwork) {
        AdNetworkAdapter& a = *adNetwork;
        a.OnInitComplete.Unsubscribe(this, &AdController::InitializeAds);
        a.OnBannerAdFailed.Unsubscribe(this, &AdController::BannerAdFailed);
        a.OnInterstitialClosed.Unsubscribe(this, &AdController::InterstitialClosed);
        a.OnInterstitialFailedToLoad.Unsubscribe(this, &AdController::InterstitialFailedToLoad);
        a.OnRewardedClosed.Unsubscribe(this, &AdController::RewardedClosed);
        a.OnRewardedUserEarnedReward.Unsubscribe(this, &AdController::RewardedUserEarnedReward);
        a.OnRewardedFailedToLoad.Unsubscribe(this, &AdController::RewardedFailedToLoad);
        a.OnRewardedFailedToShow.Unsubscribe(this, &AdController::RewardedFailedToShow);
        a.OnRewardedLoaded.Unsubscribe(this, &AdController::RewardedLoaded);
    }
    if (RewardedAdChannel)
        RewardedAdChannel->Unsubscribe(this, &AdController::ShowRewardedAd);
    if (InterstitialAdChannel)
        InterstitialAdChannel->Unsubscribe(this, &AdController::ShowInterstitialAd);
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
