/*
 * Drives the ad screen inside a fixture world: an event raised on an ad channel brings up an ad,
 * simulated time runs its countdown, and Close() takes it down within a few frames. The rewarded
 * test reads the outcome from the recorder, the interstitial test from the screen and the
 * network's load counter. Each scenario builds its own world, so no recorded return carries over.
 */
#include "ads/sim/SimulatedAdScreen.h"

#include "../AdsFixture.h"

namespace {

using namespace adstest;

struct ScreenWorld : AdsWorld {
    SimulatedAdScreen* screen = nullptr;
    // The base is constructed first, so scene and network exist when the body uses them.
    explicit ScreenWorld(NetworkMode mode) : AdsWorld(mode) {
        screen = &scene->CreateObject("AdScreen").AddComponent<SimulatedAdScreen>();
        screen->network = network;
    }
};

TEST(SimulatedAdScreenTest, ARewardedAdPaysOnlyWhenWatchedToTheEnd) {
    {
        SCOPED_TRACE("closed early");
        ScreenWorld w(NetworkMode::Ok);
        ASSERT_TRUE(w.UntilRewardedAvailable());
        w.RewardedAdChannel.RaiseEvent();
        w.Frame();
        ASSERT_TRUE(w.screen->visible());
        EXPECT_EQ(w.screen->title(), "TEST AD") << "the simulator is a test device";
        EXPECT_EQ(w.screen->countdownText(), "Reward in 5 s");
        // 5 - 4.1 leaves about 0.9 s, which must still read as 1, not 0.
        w.Seconds(4.1f);
        EXPECT_EQ(w.screen->countdownText(), "Reward in 1 s");
        w.screen->Close();
        w.Frames(3);
        EXPECT_FALSE(w.screen->visible());
        ASSERT_EQ(w.recorder.returns.size(), 1u);
        EXPECT_FALSE(w.recorder.returns[0].value);
    }
    {
        SCOPED_TRACE("watched, with a pause in the middle");
        ScreenWorld w(NetworkMode::Ok);
        ASSERT_TRUE(w.UntilRewardedAvailable());
        w.RewardedAdChannel.RaiseEvent();
        w.Frame();
        w.Seconds(3.f);
        w.scene->SendPause(true);
        w.Seconds(5.f); // frames while paused do not count
        EXPECT_FALSE(w.screen->watched());
        w.scene->SendPause(false);
        // 3 + 2.2 = 5.2 s of counted time passes the 5 s mark; the paused 5 s add nothing.
        w.Seconds(2.2f);
        EXPECT_TRUE(w.screen->watched());
        EXPECT_EQ(w.screen->countdownText(), "Reward earned");
        w.screen->Close();
        w.Frames(3);
        ASSERT_EQ(w.recorder.returns.size(), 1u);
        EXPECT_TRUE(w.recorder.returns[0].value);
    }
}

TEST(SimulatedAdScreenTest, InterstitialCountsDownAndTheBannerLeavesItsStrip) {
    ScreenWorld w(NetworkMode::Ok);
    w.screen->pixelsPerDp = 2.f;
    EXPECT_EQ(w.screen->bannerHeight(), 0.f);
    w.Seconds(2.f);
    EXPECT_TRUE(w.screen->bannerShowing());
    // 120 pixels at 2 pixels per dp is a strip of 60 dp.
    EXPECT_EQ(w.screen->bannerHeight(), 120.f);
    w.InterstitialAdChannel.RaiseEvent();
    w.Frame();
    EXPECT_EQ(w.screen->format(), AdFormat::Interstitial);
    EXPECT_EQ(w.screen->countdownText(), "Ends in 3 s");
    w.Seconds(3.1f);
    EXPECT_EQ(w.screen->countdownText(), "Ad over");
    w.screen->Close();
    w.Frames(2);
    EXPECT_FALSE(w.screen->visible());
    // One load was for the ad just shown, the other for its successor.
    EXPECT_EQ(w.network->loadsRequested(AdFormat::Interstitial), 2) << "the next one is on its way";
}

} // namespace
