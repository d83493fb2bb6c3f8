// The thread rules of the ads code, meant to run under ThreadSanitizer as well: the network's
// thread and a second notifying thread hammer the controller's mailboxes and the adapter's
// requests while the frame thread polls, shows and pumps.
#include "AdsFixture.h"

#include <atomic>

namespace {

using namespace adstest;

TEST(AdsThreadRulesTest, NotificationsFromOtherThreadsOnlyReachTheGameThroughThePoll) {
    AdsWorld w(NetworkMode::Ok);
    constexpr int kCloses = 400;
    std::atomic<bool> go{false};
    std::thread sdkThread([&] {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < kCloses; ++i) {
            w.controller->RewardedLoaded();
            if (i % 2 == 0)
                w.controller->RewardedUserEarnedReward();
            w.controller->RewardedClosed(); // requests the next rewarded ad from this thread
            if (i % 7 == 0)
                w.controller->RewardedFailedToLoad();
            if (i % 50 == 0)
                w.controller->BannerAdFailed(); // starts a check: re-requests from the frame thread
        }
    });
    go = true;
    // Frames while the other thread notifies, then until its last close is reported.
    for (int i = 0; i < 60; ++i) {
        w.Frame();
        (void)w.adapter->CanShowRewardedAd();
        (void)w.adapter->CanShowInterstitialAd();
    }
    sdkThread.join();
    w.Frames(2);
    // Closes that arrive between two frames are reported together, never twice.
    EXPECT_GE(w.recorder.returns.size(), 1u);
    EXPECT_LE(w.recorder.returns.size(), size_t(kCloses));
    for (const Raise& r : w.recorder.returns)
        EXPECT_TRUE(r.onFrameThread);
    for (const Raise& r : w.recorder.available)
        EXPECT_TRUE(r.onFrameThread);
    EXPECT_EQ(w.network->loadsRequested(AdFormat::Rewarded) >= kCloses, true);
    // Quiet again: the last availability the game heard is the network's last word.
    w.Seconds(3.f);
    EXPECT_FALSE(w.controller->IsRewardedClosed);
}

TEST(AdsThreadRulesTest, CallbackListsTakeSubscriptionsWhileFiring) {
    AdCallbackList list;
    struct Counter {
        std::atomic<int> n{0};
        void Hit() { ++n; }
    } a, b;
    list.Subscribe(&a, &Counter::Hit);
    std::atomic<bool> stop{false};
    std::thread firing([&] {
        while (!stop)
            list.Invoke();
    });
    // At least 2000 rounds, and on until the other thread has fired a few times (on a busy
    // machine it may start late).
    for (int i = 0; i < 2000 || a.n.load() < 10; ++i) {
        list.Subscribe(&b, &Counter::Hit);
        list.Unsubscribe(&b, &Counter::Hit);
    }
    stop = true;
    firing.join();
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_GT(a.n.load(), 0);
    const int before = a.n;
    list.Unsubscribe(&a, &Counter::Hit);
    list.Invoke();
    EXPECT_EQ(a.n.load(), before);
}

} // namespace
