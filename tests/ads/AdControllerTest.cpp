/*
 * Drives the ad controller through a simulated world and checks what it raises to the game and
 * what it asks of the network. A test builds an AdsWorld in one network mode, raises a request
 * channel or plays the user's part on the network, lets frames or seconds pass, and then reads the
 * recorder, the log and the load counts. The frames between an action and its check matter,
 * because what the network reports is not heard at once.
 */
#include "AdsFixture.h"

namespace {

using namespace adstest;

// The probe hears the load straight from the adapter, the recorder hears what the controller
// raises; comparing their frame numbers shows that the hand-over takes exactly one frame.
TEST(AdControllerTest, AvailabilityIsRaisedOnTheFrameThreadTheFrameAfterTheLoad) {
    AdsWorld w(NetworkMode::Ok);
    long loadedFrame = -1;
    // Notes the frame in which the network delivered the load (on its own thread).
    struct Probe {
        std::atomic<long>* frame;
        engine::Scene* scene;
        void OnLoaded() { frame->store(scene->time().frameCount()); }
    };
    // Atomic because the network's thread writes it while the test's thread reads it; -1 means not
    // delivered yet.
    std::atomic<long> deliveredIn{-1};
    Probe probe{&deliveredIn, w.scene.get()};
    w.adapter->OnRewardedLoaded.Subscribe(&probe, &Probe::OnLoaded);
    // The limit of 90 frames lets a load that never answers fail at the assertion below instead of
    // looping for ever.
    for (int i = 0; i < 90 && w.recorder.available.empty(); ++i) {
        EXPECT_TRUE(w.recorder.available.empty()) << "nothing before the first load result";
        w.Frame();
    }
    loadedFrame = deliveredIn.load();
    ASSERT_EQ(w.recorder.available.size(), 1u);
    EXPECT_TRUE(w.recorder.available[0].value);
    EXPECT_TRUE(w.recorder.available[0].onFrameThread);
    EXPECT_EQ(w.recorder.available[0].frame, loadedFrame + 1);
    EXPECT_TRUE(w.recorder.returns.empty());
    // The probe is a local declared after the world, so it is destroyed first and must be gone
    // from the adapter's list by then.
    w.adapter->OnRewardedLoaded.Unsubscribe(&probe, &Probe::OnLoaded);
}

TEST(AdControllerTest, ARewardedAdReportsOnceHowItEnded) {
    struct Case {
        const char* name;
        bool earn;
        bool close;
        // The values expected on the return channel, in order; one entry means one report.
        std::vector<bool> returns;
    };
    const Case cases[] = {
        {"watched to the end", true, true, {true}},
        {"closed early", false, true, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w(NetworkMode::Ok);
        ASSERT_TRUE(w.UntilRewardedAvailable());
        w.RewardedAdChannel.RaiseEvent();
        EXPECT_EQ(w.network->showing(), AdFormat::Rewarded);
        w.Frames(3);
        // The reward comes before the close, and the close settles the result: true after an
        // earned reward, false without one.
        if (c.earn)
            w.network->UserEarnsReward();
        if (c.close)
            w.network->UserCloses();
        w.Frames(2);
        // Comparing the whole list catches a second report as well as a wrong value.
        std::vector<bool> got;
        for (const Raise& r : w.recorder.returns) {
            got.push_back(r.value);
            EXPECT_TRUE(r.onFrameThread);
        }
        EXPECT_EQ(got, c.returns);
        // The next one was requested at the close and is heard again.
        EXPECT_EQ(w.network->loadsRequested(AdFormat::Rewarded), 2);
        // Time for the new load to answer, and for a late second report to show up if there were
        // one.
        w.Seconds(2.f);
        EXPECT_TRUE(w.recorder.available.back().value);
        EXPECT_EQ(w.recorder.returns.size(), c.returns.size());
    }
}

// Showing nothing must not swallow the claim: the game hears "no reward" once and pays the
// plain reward (the player pressed a button the game had enabled).
TEST(AdControllerTest, ARewardedRequestThatShowsNothingEndsWithoutReward) {
    {
        SCOPED_TRACE("nothing loaded");
        AdsWorld w(NetworkMode::NoFill);
        w.Seconds(2.f);
        // An assertion, since back() on an empty vector is undefined.
        ASSERT_FALSE(w.recorder.available.empty());
        EXPECT_FALSE(w.recorder.available.back().value);
        // Drops what the loading phase logged, so the count below covers this request alone.
        w.log.Take();
        w.RewardedAdChannel.RaiseEvent();
        w.Frames(2);
        EXPECT_EQ(w.log.Count("Rewarded ad is not ready yet."), 1);
        ASSERT_EQ(w.recorder.returns.size(), 1u);
        EXPECT_FALSE(w.recorder.returns[0].value);
    }
    {
        SCOPED_TRACE("failed to show");
        // In this mode the ad loads and becomes available; it is the showing that fails.
        AdsWorld w(NetworkMode::Fail);
        ASSERT_TRUE(w.UntilRewardedAvailable());
        w.RewardedAdChannel.RaiseEvent();
        w.Frames(2);
        ASSERT_EQ(w.recorder.returns.size(), 1u);
        EXPECT_FALSE(w.recorder.returns[0].value);
        EXPECT_FALSE(w.recorder.available.back().value) << "a failed show counts as a failed load";
        // The failed show has also switched the periodic network checks on.
        EXPECT_TRUE(w.controller->checkNetworkReachability);
    }
}

// The controller's object is inactive, so it never subscribes and the two raised requests reach
// nobody. Three seconds is longer than the 1.5 s a load may take, so zero requests is not just a
// matter of looking too early.
TEST(AdControllerTest, PremiumRequestsNothingAndHearsNothing) {
    AdsWorld w(NetworkMode::Ok, /*premium=*/true);
    EXPECT_FALSE(w.controller->gameObject().activeSelf());
    w.RewardedAdChannel.RaiseEvent();
    w.InterstitialAdChannel.RaiseEvent();
    w.Seconds(3.f);
    EXPECT_FALSE(w.network->initialized());
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
        EXPECT_EQ(w.network->loadsRequested(f), 0);
    EXPECT_FALSE(w.network->showing());
    EXPECT_TRUE(w.recorder.available.empty());
    EXPECT_TRUE(w.recorder.returns.empty());
    EXPECT_EQ(w.RewardedAdChannel.ListenerCount(), 0u);
}

TEST(AdControllerTest, OfflineChecksEveryThreeSecondsAndRequestsAllThreeWhenTheNetworkReturns) {
    AdsWorld w(NetworkMode::Offline);
    // Initialised at once; the three loads fail after at most 1.5 s: the checks start.
    w.Seconds(10.5f);
    // A failure at time f brings checks at f + 3, f + 6 and f + 9. With f at most 1.5 the third
    // falls by 10.5 s, and a fourth cannot come before 12 s, so the count is exactly three.
    EXPECT_EQ(w.log.Count("IsNetworkReachable(): False"), 3)
        << "checks at about 3, 6 and 9 s after the failure";
    EXPECT_EQ(w.log.Count("IsNetworkReachable(): True"), 0);
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
        EXPECT_EQ(w.network->loadsRequested(f), 1) << "no re-request while offline";
    EXPECT_FALSE(w.recorder.available.back().value);

    engine::Network::SetReachable(true);
    // One whole interval, so a single check falls into it wherever the last one was.
    w.Seconds(3.f);
    EXPECT_EQ(w.log.Count("IsNetworkReachable(): True"), 1);
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
        EXPECT_EQ(w.network->loadsRequested(f), 2) << "one re-request of each, however many failed";
    ASSERT_TRUE(w.UntilRewardedAvailable());
    w.Seconds(1.6f); // every load has answered
    EXPECT_TRUE(w.network->bannerShowing());
    EXPECT_TRUE(w.adapter->CanShowInterstitialAd());
    EXPECT_FALSE(w.controller->checkNetworkReachability);
    // Longer than one interval: a check still scheduled would log a second True.
    w.Seconds(4.f);
    EXPECT_EQ(w.log.Count("IsNetworkReachable(): True"), 1) << "no checks once everything loaded";
}

TEST(AdControllerTest, TwoFailuresInOneFrameMakeOneCheckAndOneReRequest) {
    AdsWorld w(NetworkMode::Ok);
    // Lets the first load of each format finish, so every counter stands at 1 before the failures.
    w.Seconds(2.f);
    w.log.Take();
    // Both are called on the controller directly with no frame in between, so the second failure
    // arrives while the first one's check is still waiting.
    w.controller->RewardedFailedToLoad();
    w.controller->InterstitialFailedToLoad();
    // Just past one interval and well short of two: a separate check for each failure would show
    // as a count of 2.
    w.Seconds(3.1f);
    EXPECT_EQ(w.log.Count("IsNetworkReachable(): True"), 1);
    // The first load plus one re-request. The banner is asked for again too, although it did not
    // fail here.
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
        EXPECT_EQ(w.network->loadsRequested(f), 2);
}

TEST(AdControllerTest, InterstitialShowsOnlyWhenLoadedAndTheNextIsRequestedOnClose) {
    AdsWorld w(NetworkMode::Ok);
    w.InterstitialAdChannel.RaiseEvent(); // nothing loaded yet: dropped silently
    EXPECT_FALSE(w.network->showing());
    w.Seconds(2.f);
    w.InterstitialAdChannel.RaiseEvent();
    EXPECT_EQ(w.network->showing(), AdFormat::Interstitial);
    w.network->UserCloses();
    w.Frames(2);
    EXPECT_EQ(w.network->loadsRequested(AdFormat::Interstitial), 2);
    // The return channel speaks for rewarded ads only; closing an interstitial leaves it silent.
    EXPECT_TRUE(w.recorder.returns.empty());
}

// Decision: a reward the player has earned is paid when the game is paused (it may be
// stopped in the background or quit from there), and the close that follows is not
// reported again. An ad not yet watched to its end pays nothing at the pause; its close
// reports as usual once the game runs again.
TEST(AdControllerTest, ARewardIsPaidExactlyOnceAcrossPauseAndQuit) {
    {
        SCOPED_TRACE("earned, paused, resumed, closed");
        AdsWorld w(NetworkMode::Ok);
        ASSERT_TRUE(w.UntilRewardedAvailable());
        w.RewardedAdChannel.RaiseEvent();
        w.Frames(2);
        w.network->UserEarnsReward();
        w.Frame(); // delivered at the end of this frame
        w.scene->SendPause(true);
        // No frame has run since the pause, so the report was made inside SendPause itself.
        ASSERT_EQ(w.recorder.returns.size(), 1u);
        EXPECT_TRUE(w.recorder.returns[0].value);
        w.scene->SendPause(false);
        w.Frames(2);
        w.network->UserCloses();
        w.Frames(3);
        EXPECT_EQ(w.recorder.returns.size(), 1u) << "the close after the pause pays nothing more";
        // The next ad reports normally.
        ASSERT_TRUE(w.UntilRewardedAvailable());
        w.RewardedAdChannel.RaiseEvent();
        w.network->UserCloses();
        w.Frames(2);
        // The second ad is closed unearned and must report false: the reward already paid for the
        // first may not carry over to it.
        ASSERT_EQ(w.recorder.returns.size(), 2u);
        EXPECT_FALSE(w.recorder.returns[1].value);
    }
    {
        SCOPED_TRACE("earned and closed in one frame, then paused before the poll");
        AdsWorld w(NetworkMode::Ok);
        ASSERT_TRUE(w.UntilRewardedAvailable());
        w.RewardedAdChannel.RaiseEvent();
        w.network->UserEarnsReward();
        w.network->UserCloses();
        // After this frame both events have been delivered but not yet acted on. The pause and the
        // later poll could each pay for them, and only one may.
        w.Frame();
        w.scene->SendPause(true);
        w.scene->SendPause(false);
        w.Frames(3);
        ASSERT_EQ(w.recorder.returns.size(), 1u);
        EXPECT_TRUE(w.recorder.returns[0].value);
    }
    {
        SCOPED_TRACE("not yet earned at the pause");
        AdsWorld w(NetworkMode::Ok);
        ASSERT_TRUE(w.UntilRewardedAvailable());
        w.RewardedAdChannel.RaiseEvent();
        w.Frame();
        w.scene->SendPause(true);
        // The ad is open but nothing is earned, so the pause stays silent and leaves the result to
        // the close.
        EXPECT_TRUE(w.recorder.returns.empty());
        w.scene->SendPause(false);
        w.network->UserEarnsReward();
        w.network->UserCloses();
        w.Frames(2);
        ASSERT_EQ(w.recorder.returns.size(), 1u);
        EXPECT_TRUE(w.recorder.returns[0].value);
    }
    {
        SCOPED_TRACE("earned, then the game quits with the ad on screen");
        AdsWorld w(NetworkMode::Ok);
        ASSERT_TRUE(w.UntilRewardedAvailable());
        w.RewardedAdChannel.RaiseEvent();
        w.network->UserEarnsReward();
        w.Frame();
        w.scene->SendPause(true); // the way out of every run
        // Tearing the scene down with the ad still open must not add a report to the one made at
        // the pause.
        w.scene.reset();
        ASSERT_EQ(w.recorder.returns.size(), 1u);
        EXPECT_TRUE(w.recorder.returns[0].value);
    }
}

TEST(AdControllerTest, EnablingAgainClearsTheMailboxesAndSubscribesOnce) {
    AdsWorld w(NetworkMode::Ok);
    w.Seconds(2.f);
    // Planted by hand as a reward left over from before the controller was switched off; if it
    // survived, a later ad closed early could be paid.
    w.controller->IsRewardEarned = true;
    w.controller->SetEnabled(false);
    // Both sides must be released, the adapter's events and the game's request channel.
    EXPECT_EQ(w.adapter->OnRewardedClosed.Count(), 0u);
    EXPECT_EQ(w.RewardedAdChannel.ListenerCount(), 0u);
    w.controller->SetEnabled(true);
    // Exactly one listener again: a second would make each close or request count twice.
    EXPECT_EQ(w.adapter->OnRewardedClosed.Count(), 1u);
    EXPECT_EQ(w.RewardedAdChannel.ListenerCount(), 1u);
    EXPECT_FALSE(w.controller->IsRewardEarned);
}

} // namespace
