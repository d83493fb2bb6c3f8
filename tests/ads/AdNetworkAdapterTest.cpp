/*
 * Drives the ads adapter against a simulated network and checks two records of what happened: the
 * log lines it wrote and the names of the callback lists it fired. A test builds an
 * `AdapterWorld`, makes requests, runs frames with `Seconds` so that answers can arrive, then
 * takes both records. Taking a record also empties it, so each comparison covers what came since
 * the last one. Where answers come in latency order the records are sorted first; elsewhere the
 * order itself is part of the check.
 */
#include "AdsFixture.h"

namespace {

using namespace adstest;

// Counts how often each callback list fired.
struct Fired {
    // Guards `names`, because the simulated network notifies from its own thread while the test
    // thread takes the list.
    std::mutex mutex;
    std::vector<std::string> names;
    void Add(const char* n) {
        std::lock_guard lock(mutex);
        names.push_back(n);
    }
    void InitComplete() { Add("InitComplete"); }
    // The recorded text follows the adapter's list, not this method: `OnBannerAdFailed` gives
    // "BannerAdFailed". The expectations below compare against these strings.
    void BannerFailed() { Add("BannerAdFailed"); }
    void InterstitialLoaded() { Add("InterstitialLoaded"); }
    void InterstitialFailedToLoad() { Add("InterstitialFailedToLoad"); }
    void InterstitialOpening() { Add("InterstitialOpening"); }
    void InterstitialClosed() { Add("InterstitialClosed"); }
    void InterstitialFailedToShow() { Add("InterstitialFailedToShow"); }
    void RewardedLoaded() { Add("RewardedLoaded"); }
    void RewardedFailedToLoad() { Add("RewardedFailedToLoad"); }
    void RewardedOpening() { Add("RewardedOpening"); }
    void RewardedClosed() { Add("RewardedClosed"); }
    void RewardedEarned() { Add("RewardedUserEarnedReward"); }
    void RewardedFailedToShow() { Add("RewardedFailedToShow"); }
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        // Hands over the names and leaves an empty vector in one step under the lock, so a
        // callback arriving meanwhile lands in the next batch and is not lost.
        return std::exchange(names, {});
    }

    // Subscribes this object's address, so it has to stay where it is for as long as the adapter
    // may fire.
    void Attach(AdNetworkAdapter& a) {
        a.OnInitComplete.Subscribe(this, &Fired::InitComplete);
        a.OnBannerAdFailed.Subscribe(this, &Fired::BannerFailed);
        a.OnInterstitialLoaded.Subscribe(this, &Fired::InterstitialLoaded);
        a.OnInterstitialFailedToLoad.Subscribe(this, &Fired::InterstitialFailedToLoad);
        a.OnInterstitialOpening.Subscribe(this, &Fired::InterstitialOpening);
        a.OnInterstitialClosed.Subscribe(this, &Fired::InterstitialClosed);
        a.OnInterstitialFailedToShow.Subscribe(this, &Fired::InterstitialFailedToShow);
        a.OnRewardedLoaded.Subscribe(this, &Fired::RewardedLoaded);
        a.OnRewardedFailedToLoad.Subscribe(this, &Fired::RewardedFailedToLoad);
        a.OnRewardedOpening.Subscribe(this, &Fired::RewardedOpening);
        a.OnRewardedClosed.Subscribe(this, &Fired::RewardedClosed);
        a.OnRewardedUserEarnedReward.Subscribe(this, &Fired::RewardedEarned);
        a.OnRewardedFailedToShow.Subscribe(this, &Fired::RewardedFailedToShow);
    }
};

// The adapter alone on the simulated network: no controller.
struct AdapterWorld {
    engine::Scene scene;
    AdNetworkSimulator* network;
    AdNetworkAdapter* adapter;
    LogLines log;
    Fired fired;

    explicit AdapterWorld(NetworkMode mode) {
        // Reachability is shared by the whole process and `NetworkMode::Offline` turns it off when
        // the simulator is built. It is therefore reset before that, not after, or the mode would
        // be undone.
        engine::Network::SetReachable(true);
        // The fixed seed, 3, makes the latencies the same on each run.
        network = &scene.AddSubsystem<AdNetworkSimulator>(SimulatorSettings{mode, 3});
        engine::GameObject& o = scene.CreateObject("AdNetwork");
        adapter = &o.AddComponent<AdNetworkAdapter>();
        adapter->sdk = network;
        adapter->ApplySettings({"sim-banner-1", "sim-interstitial-1", "sim-rewarded-1", "TEST-DEVICE-1"});
        // The lambda keeps `this`. The mutexes in `log` and `fired` already prevent the world from
        // being copied or moved away from that address.
        adapter->log = [this](std::string_view l) { log.Add(l); };
        fired.Attach(*adapter);
    }
    ~AdapterWorld() { engine::Network::SetReachable(true); }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest whole frame: 0.1 s gives 3 frames and 2 s gives 60,
        // even when the float product falls just below the whole number.
        for (int i = 0; i < int(s * 30.f + 0.5f); ++i)
            scene.Frame(1.f / 30.f);
    }
    // Log lines, with the paid events' random values cut off after "value: ".
    std::vector<std::string> Lines() {
        auto lines = log.Take();
        // "value: " is 7 characters long, so "..., value: 12345" becomes "..., value: N". The
        // value ends the line, so nothing else is lost, and lines without the marker stay as they
        // are.
        for (auto& l : lines)
            if (const size_t at = l.find("value: "); at != std::string::npos)
                l = l.substr(0, at + 7) + "N";
        return lines;
    }
};

TEST(AdNetworkAdapterTest, InitialisationConfiguresTestDevicesAndReportsCompletion) {
    AdapterWorld w(NetworkMode::Ok);
    EXPECT_FALSE(w.adapter->CanShowInterstitialAd()) << "before the first request";
    EXPECT_FALSE(w.adapter->CanShowRewardedAd());
    w.adapter->Initialization();
    // No frame has run yet, so the device list must be set inside `Initialization` itself and not
    // when the network reports completion. "SIMULATOR" is added in front of the id from the
    // settings, and it is what makes the status below say "test mode".
    const auto ids = w.network->requestConfiguration().testDeviceIds;
    EXPECT_EQ(ids, (std::vector<std::string>{"SIMULATOR", "TEST-DEVICE-1"}));
    w.Seconds(0.5f);
    EXPECT_EQ(w.Lines(),
              std::vector<std::string>{"HandleInitCompleteAction:InitializationStatus(ready, test mode)"});
    EXPECT_EQ(w.fired.Take(), std::vector<std::string>{"InitComplete"});
}

// Each notification: its log line first, then the list it fires (the table of the adapter).
TEST(AdNetworkAdapterTest, EveryNotificationLogsItsLineAndFiresItsList) {
    {
        AdapterWorld w(NetworkMode::Ok);
        w.adapter->RequestBannerAd();
        w.adapter->RequestAndLoadInterstitialAd();
        w.adapter->RequestAndLoadRewardedAd();
        w.Seconds(2.f);
        auto lines = w.Lines();
        // The first three lines are written by the request calls themselves, so their order is
        // checked as it stands and only the answers after them are sorted.
        std::sort(lines.begin() + 3, lines.end()); // the three loads answer in latency order
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "Requesting Banner ad.",
                             "Requesting Interstitial ad.",
                             "Requesting Rewarded ad.",
                             "Banner ad loaded.",
                             "Banner ad received a paid event. (currency: USD, value: N",
                             "Interstitial ad loaded.",
                             "Reward ad loaded.",
                         }));
        auto fired = w.fired.Take();
        std::sort(fired.begin(), fired.end());
        // The banner's load and its paid event appear in the log only; neither fires a list that
        // `Fired` records.
        EXPECT_EQ(fired, (std::vector<std::string>{"InterstitialLoaded", "RewardedLoaded"}));

        w.adapter->ShowRewardedAd();
        w.Seconds(0.1f);
        // The reward has to come before the close, since the simulator refuses it once nothing is
        // showing. The frames in between let the opening be delivered first.
        w.network->UserEarnsReward();
        w.network->UserCloses();
        w.Seconds(0.1f);
        EXPECT_EQ(w.Lines(), (std::vector<std::string>{
                                 "Reward ad opening.",
                                 "Reward ad recorded an impression.",
                                 "Rewarded ad received a paid event. (currency: USD, value: N",
                                 "User earned Reward ad reward: 10",
                                 "Reward ad closed.",
                             }));
        // Five log lines but three names: the impression and the paid event are logged without
        // firing a recorded list.
        EXPECT_EQ(w.fired.Take(), (std::vector<std::string>{"RewardedOpening", "RewardedUserEarnedReward",
                                                            "RewardedClosed"}));

        // This interstitial was loaded at the start of the block and is still ready after the
        // rewarded show, as the two formats are held separately.
        w.adapter->ShowInterstitialAd();
        w.Seconds(0.1f);
        w.network->UserCloses();
        w.Seconds(0.1f);
        EXPECT_EQ(w.Lines(), (std::vector<std::string>{
                                 "Interstitial ad opening.",
                                 "Interstitial ad recorded an impression.",
                                 "Interstitial ad received a paid event. (currency: USD, value: N",
                                 "Interstitial ad closed.",
                             }));
        EXPECT_EQ(w.fired.Take(), (std::vector<std::string>{"InterstitialOpening", "InterstitialClosed"}));

        // Right after a close, with the next one not requested yet: nothing to show.
        w.adapter->ShowRewardedAd();
        w.Seconds(0.1f);
        EXPECT_EQ(w.Lines(), std::vector<std::string>{"Rewarded ad is not ready yet."});
        // A show refused for want of an ad does not count as a failed show: subscribers hear
        // nothing, not even `RewardedFailedToShow`.
        EXPECT_TRUE(w.fired.Take().empty());
    }
    {
        AdapterWorld w(NetworkMode::NoFill);
        w.adapter->RequestBannerAd();
        w.adapter->RequestAndLoadInterstitialAd();
        w.adapter->RequestAndLoadRewardedAd();
        // Drops the three request lines, so that everything left is an answer and can be sorted as
        // a whole.
        w.log.Take();
        w.Seconds(2.f);
        auto lines = w.Lines();
        std::sort(lines.begin(), lines.end());
        const std::string error = "Code: 3, Message: No fill., Domain: sim.ads";
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "Banner ad failed to load with error: " + error,
                             "Interstitial ad failed to load with error: " + error,
                             "Reward ad failed to load." + error,
                         }));
        auto fired = w.fired.Take();
        std::sort(fired.begin(), fired.end());
        // Unlike a banner that loads, a banner that fails does fire a list, so all three formats
        // appear here.
        EXPECT_EQ(fired, (std::vector<std::string>{"BannerAdFailed", "InterstitialFailedToLoad",
                                                   "RewardedFailedToLoad"}));
    }
    {
        // In this mode loads succeed and only showing fails, so both ads are loaded first and the
        // records of that are thrown away.
        AdapterWorld w(NetworkMode::Fail);
        w.adapter->RequestAndLoadInterstitialAd();
        w.adapter->RequestAndLoadRewardedAd();
        w.Seconds(2.f);
        w.log.Take();
        w.fired.Take();
        // The rewarded line carries just the error's message, while the interstitial line further
        // down carries code, message and domain, with no space after its prefix. Both texts are
        // compared exactly.
        w.adapter->ShowRewardedAd();
        w.Seconds(0.1f);
        EXPECT_EQ(w.Lines(),
                  std::vector<std::string>{"Reward ad failed to show with error: The ad failed to show."});
        EXPECT_EQ(w.fired.Take(), std::vector<std::string>{"RewardedFailedToShow"}) << "and nothing else";
        w.adapter->ShowInterstitialAd();
        w.Seconds(0.1f);
        EXPECT_EQ(w.Lines(),
                  std::vector<std::string>{"Interstitial ad failed to show.Code: 0, Message: The ad "
                                           "failed to show., Domain: sim.ads"});
        EXPECT_EQ(w.fired.Take(), std::vector<std::string>{"InterstitialFailedToShow"});
    }
}

TEST(AdNetworkAdapterTest, ANewBannerReplacesTheOldOneAndDisablingTakesItOff) {
    AdapterWorld w(NetworkMode::Ok);
    w.adapter->RequestBannerAd();
    // Asked for while the first banner's load is still pending. Both loads count as requested, but
    // only the second may report.
    w.adapter->RequestBannerAd();
    w.Seconds(2.f);
    EXPECT_EQ(w.log.Count("Banner ad loaded."), 1) << "the first banner was destroyed before it loaded";
    EXPECT_TRUE(w.network->bannerShowing());
    EXPECT_EQ(w.network->loadsRequested(AdFormat::Banner), 2);
    w.adapter->SetEnabled(false);
    // Checked without running a frame: disabling the adapter removes the banner within the call.
    EXPECT_FALSE(w.network->bannerShowing());
}

TEST(AdNetworkAdapterTest, NothingQueuedReachesADestroyedAdapter) {
    AdapterWorld w(NetworkMode::Ok);
    w.adapter->Initialization();
    w.adapter->RequestAndLoadRewardedAd();
    // Both the initialisation and the rewarded load are still unanswered here. `w.adapter` must
    // not be used after this line; the log and `fired` belong to the world and can still be read.
    w.scene.Destroy(w.adapter->gameObject());
    w.Seconds(2.f); // would call into freed memory (ASan) if anything still arrived
    EXPECT_TRUE(w.fired.Take().empty());
    // The one line left was written by the request itself, before the adapter was destroyed.
    EXPECT_EQ(w.log.Take(), std::vector<std::string>{"Requesting Rewarded ad."});
}

TEST(AdNetworkAdapterTest, PaidEventLineHasNoClosingParenthesis) {
    // The value is printed unscaled, as 12345, and after the currency, although the struct holds
    // them the other way round. `Lines` relies on the value coming last.
    EXPECT_EQ(AdNetworkAdapter::PaidEventLine("Banner ad received a paid event.", {12345, "EUR"}),
              "Banner ad received a paid event. (currency: EUR, value: 12345");
}

} // namespace
