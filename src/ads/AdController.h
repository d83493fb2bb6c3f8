#pragma once

// Stands between the game and the ad network adapter. Answers the game's two ad requests
// (RewardedAdChannel, InterstitialAdChannel), keeps one banner, one interstitial and one
// rewarded ad requested, waits for internet access after a failed load and then requests
// everything again, and tells the game -- always from its own frame poll, on the frame
// thread -- whether a rewarded ad is available and how a shown one ended. With IsPremium
// set in the progress record it switches itself off and no ad is ever requested.
//
// The adapter's notifications arrive on the ads network's thread. Their handlers only set
// the mailbox flags below (and start the next requests); the poll of a following frame
// reads, acts and clears them.
#include "engine/core/Component.h"

#include <atomic>
#include <functional>
#include <string_view>

class AdNetworkAdapter;
class BoolEventChannelSO;
class VoidEventChannelSO;

class AdController : public engine::Component {
public:
    // Scene references; set before the object goes live.
    AdNetworkAdapter* adNetwork = nullptr;
    BoolEventChannelSO* RewardedAdReturnChannel = nullptr;    // raised: a rewarded ad closed; reward earned
    VoidEventChannelSO* InterstitialAdChannel = nullptr;      // listened to
    VoidEventChannelSO* RewardedAdChannel = nullptr;          // listened to
    BoolEventChannelSO* RewardedAdAvailableChannel = nullptr; // raised: availability changed

    // Seconds of game time between two internet checks after a failed load.
    float reloadDelayOnFailed = 3.f;

    // Mailboxes: set on the ads network's thread, read and cleared by the frame poll.
    std::atomic<bool> IsRewardEarned{false};
    std::atomic<bool> IsRewardedClosed{false};
    std::atomic<bool> IsRewardedChanged{false};
    std::atomic<bool> RewardedAdState{false};
    std::atomic<bool> checkNetworkReachability{false};
    // A rewarded ad that was asked for could not be shown at all: it ends without reward.
    std::atomic<bool> IsRewardedShowFailed{false};
    // Frame thread only.
    float networkCheckTimer = 0.f;

    // Where the log lines go: the engine's log unless a test listens.
    std::function<void(std::string_view)> log;

    void ShowInterstitialAd();
    void ShowRewardedAd();
    void InitializeAds();
    static bool IsNetworkReachable();
    void CheckNetworkReachability();
    void SetRewardedAdState(bool state);

    // Adapter notifications (ads network thread).
    void BannerAdFailed();
    void InterstitialClosed();
    void InterstitialFailedToLoad();
    void RewardedLoaded();
    void RewardedUserEarnedReward();
    void RewardedClosed();
    void RewardedFailedToLoad();
    void RewardedFailedToShow();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPause(bool paused) override;

private:
    static bool Premium();
    void Log(std::string_view line) const;
    void RaiseReturn(bool earned);

    bool m_subscribed = false;
    // Frame thread: a reward already paid when the game was paused, before its ad closed;
    // that close is not reported again.
    bool m_closeAlreadyReported = false;
};
