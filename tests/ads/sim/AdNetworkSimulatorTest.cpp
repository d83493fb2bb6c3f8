/*
 * Drives the simulated ad network on a game clock and checks what ad listeners hear, when, and on
 * which thread. Net owns the simulator and steps its clock in frames, while Heard turns each
 * callback into a line of text stamped with the network's time. A test loads or shows an ad, runs
 * some frames, then takes the lines heard so far and compares them. Callbacks may come from the
 * network's own thread, so the record is locked. Reachability is shared by the whole process, so
 * the fixture resets it around each test.
 */
#include "ads/sim/AdNetworkSimulator.h"

#include "engine/net/Reachability.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace ads::sim;

namespace {

// What an ad's listener heard: "<time> <what>" and on which thread.
struct Heard {
    std::mutex mutex;
    std::vector<std::string> events;
    // Notes that arrived on a thread other than frameThread.
    int offFrameThread = 0;
    // Taken at construction, so a Heard has to be made on the thread that will advance the
    // network.
    const std::thread::id frameThread = std::this_thread::get_id();
    // Note reads the clock through this pointer, so it must be set before the first callback;
    // Net's constructor does that.
    const AdNetworkSimulator* network = nullptr;

    // Writes a line such as "2.000 rewarded opening". The time is the network's clock, not real
    // time, so two runs can be compared as text, times included.
    void Note(const std::string& what) {
        std::lock_guard lock(mutex);
        char t[32];
        std::snprintf(t, sizeof t, "%.3f ", network->now());
        events.push_back(t + what);
        // The comparison adds 1 for a foreign thread and 0 for the frame thread.
        offFrameThread += std::this_thread::get_id() != frameThread;
    }
    // The callbacks copy the name but keep a pointer to this Heard, so it must stay at its address
    // while they can still fire.
    AdListener Listener(const std::string& name) {
        AdListener l;
        l.onLoaded = [this, name] { Note(name + " loaded"); };
        l.onFailedToLoad = [this, name](const LoadAdError& e) {
            Note(name + " failed " + std::to_string(e.code));
        };
        l.onOpening = [this, name] { Note(name + " opening"); };
        l.onClosed = [this, name] { Note(name + " closed"); };
        l.onImpression = [this, name] { Note(name + " impression"); };
        l.onFailedToShow = [this, name](const AdError& e) { Note(name + " failedToShow " + e.message); };
        l.onUserEarnedReward = [this, name](const Reward& r) {
            Note(name + " earned " + std::to_string(int(r.amount)));
        };
        l.onPaid = [this, name](const AdValue& v) { Note(name + " paid " + v.currencyCode); };
        return l;
    }
    // Empties the record as it returns it, so each call gives only what was heard since the last
    // one.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        return std::exchange(events, {});
    }
};

struct Net {
    AdNetworkSimulator network;
    Heard heard;
    double t = 0.0;

    explicit Net(NetworkMode mode, std::uint64_t seed = 7) : Net(mode, seed, SimulatorSettings{}.delivery) {}
    Net(NetworkMode mode, std::uint64_t seed, Delivery delivery) : network(Settings(mode, seed, delivery)) {
        heard.network = &network;
    }
    // Static because it builds the settings for the network member before the rest of Net exists.
    static SimulatorSettings Settings(NetworkMode mode, std::uint64_t seed, Delivery delivery) {
        SimulatorSettings s{mode, seed};
        s.delivery = delivery;
        return s;
    }
    // Frames of 1/30 s up to `seconds` from now.
    void Run(double seconds) {
        const double end = t + seconds;
        // Steps are whole frames, so the end may be passed: Run(0.45) from 0 takes 14 frames, to
        // about 0.467 s. The 1e-9 slack keeps rounding in the summed thirtieths from adding a 61st
        // frame to Run(2.0).
        while (t < end - 1e-9) {
            t += 1.0 / 30.0;
            network.AdvanceTo(t);
        }
    }
    template <class Ad> std::shared_ptr<Ad> Load(std::shared_ptr<Ad> ad, const std::string& name) {
        // The listener goes in before the load starts, so no answer can be missed.
        ad->SetListener(heard.Listener(name));
        ad->LoadAd({});
        return ad;
    }
};

// An offline Net switches reachability off for the whole process. Restoring it both before and
// after keeps one test's outage out of the next.
class AdNetworkSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Network::SetReachable(true); }
    void TearDown() override { engine::Network::SetReachable(true); }
};

TEST_F(AdNetworkSimulatorTest, SameSeedSameTimelineOtherSeedOther) {
    auto timeline = [](std::uint64_t seed) {
        Net n(NetworkMode::Ok, seed);
        auto b = n.Load(n.network.CreateBanner("b", AdSize::IabBanner(), AdPosition::Bottom), "banner");
        auto i = n.Load(n.network.CreateInterstitial("i"), "interstitial");
        auto r = n.Load(n.network.CreateRewarded("r"), "rewarded");
        n.Run(2.0);
        r->Show();
        // Three frames let the opening be heard before the user earns and closes.
        n.Run(0.1);
        n.network.UserEarnsReward();
        n.network.UserCloses();
        n.Run(0.1);
        return n.heard.Take();
    };
    const auto a = timeline(7);
    EXPECT_EQ(a, timeline(7));
    // The lines carry their times, so a shift in latency alone is enough to make the seeds differ.
    EXPECT_NE(a, timeline(8));
    // Every load answers within the ok latency, and the rewarded road is in order.
    std::vector<std::string> whats;
    // Drops the time up to the first space: "2.000 banner loaded" becomes "banner loaded".
    for (const auto& e : a)
        whats.push_back(e.substr(e.find(' ') + 1));
    // Counted, not compared by position, because the seeded latencies decide which load answers
    // first.
    EXPECT_EQ(std::count(whats.begin(), whats.end(), "banner loaded"), 1);
    EXPECT_EQ(std::count(whats.begin(), whats.end(), "interstitial loaded"), 1);
    // The show comes after the loads have answered, so its five notifications are the last five
    // lines.
    const std::vector<std::string> road(whats.end() - 5, whats.end());
    EXPECT_EQ(road, (std::vector<std::string>{"rewarded opening", "rewarded impression", "rewarded paid USD",
                                              "rewarded earned 10", "rewarded closed"}));
}

TEST_F(AdNetworkSimulatorTest, NotificationsComeOnTheNetworkThreadOnlyWhenTheFrameLoopAdvances) {
    Net n(NetworkMode::Ok);
    auto r = n.Load(n.network.CreateRewarded("r"), "rewarded");
    // Real time passes, game time does not: nothing arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(n.heard.Take().empty());
    n.Run(0.45); // below the shortest latency
    EXPECT_TRUE(n.heard.Take().empty());
    EXPECT_FALSE(r->IsLoaded());
    // Brings the clock to about 1.567 s, past the 1.5 s by which an ok load has answered.
    n.Run(1.1);
    // Taken straight after Run: the notification must already be delivered when the last advance
    // returns, although another thread made it.
    const auto heard = n.heard.Take();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("rewarded loaded"), std::string::npos);
    EXPECT_TRUE(r->IsLoaded());
    EXPECT_EQ(n.heard.offFrameThread, 1);
}

TEST_F(AdNetworkSimulatorTest, ModesAnswerLoadsAndShowsAsNamed) {
    struct Case {
        NetworkMode mode;
        double by;              // seconds after the load the answer has come
        std::string loadAnswer; // what the rewarded load hears
        std::string showAnswer; // what showing it hears first ("" when it never loaded)
    };
    const Case cases[] = {
        {NetworkMode::Ok, 1.5, "rewarded loaded", "rewarded opening"},
        {NetworkMode::NoFill, 1.5, "rewarded failed 3", ""},
        {NetworkMode::Fail, 1.5, "rewarded loaded", "rewarded failedToShow The ad failed to show."},
        {NetworkMode::Offline, 1.5, "rewarded failed 2", ""},
        {NetworkMode::Slow, 15.0, "rewarded loaded", "rewarded opening"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NetworkModeName(c.mode)));
        // The offline case leaves the network unreachable, which would spoil the slow case after
        // it.
        engine::Network::SetReachable(true);
        Net n(c.mode);
        EXPECT_EQ(engine::Network::IsReachable(), c.mode != NetworkMode::Offline);
        auto r = n.Load(n.network.CreateRewarded("r"), "rewarded");
        if (c.mode == NetworkMode::Slow) {
            n.Run(7.9);
            EXPECT_TRUE(n.heard.Take().empty()) << "a slow load answered within 8 s";
        }
        // For a slow load this comes on top of the 7.9 s of silence above, so its clock ends near
        // 23 s.
        n.Run(c.by + 0.05);
        auto heard = n.heard.Take();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].substr(heard[0].find(' ') + 1), c.loadAnswer);
        // An ad that never loaded has nothing to show.
        if (c.showAnswer.empty())
            continue;
        r->Show();
        n.Run(0.05);
        // Only the first line is compared, since a show that works goes on to report more than its
        // opening.
        heard = n.heard.Take();
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard[0].substr(heard[0].find(' ') + 1), c.showAnswer);
        // A failed show leaves nothing on screen; in the other modes that get this far the ad is
        // still up.
        EXPECT_EQ(n.network.showing().has_value(), c.mode != NetworkMode::Fail);
    }
}

// A page has no thread for the network: the frame loop delivers, and the listeners must hear
// exactly what the network's thread would have told them, in the same frames. Each timeline
// also has handlers that ask the network for more from inside a notification.
TEST_F(AdNetworkSimulatorTest, TheFrameLoopDeliversWhatTheThreadWould) {
    struct Timeline {
        const char* name;
        NetworkMode mode;
        // A plain function pointer, so the lambdas can't capture: a play works only on the Net it
        // is given, and the two runs share no state through it.
        void (*play)(Net& n);
    };
    const Timeline timelines[] = {
        {"show, earn, close", NetworkMode::Ok,
         [](Net& n) {
             auto b = n.Load(n.network.CreateBanner("b", AdSize::IabBanner(), AdPosition::Bottom), "banner");
             auto r = n.Load(n.network.CreateRewarded("r"), "rewarded");
             n.Run(2.0);
             r->Show();
             n.Run(0.1);
             n.network.UserEarnsReward();
             n.network.UserCloses();
             n.Run(0.1);
             // Loaded again from its own close, as the game's adapter does.
             AdListener again = n.heard.Listener("rewarded");
             // (a plain pointer: the ad holding its own listener would never be freed)
             again.onClosed = [&n, ad = r.get()] {
                 n.heard.Note("rewarded closed, loads again");
                 ad->LoadAd({});
             };
             r->SetListener(again);
             n.Run(0.1);
             r->Show();
             n.Run(0.1);
             n.network.UserCloses();
             n.Run(2.0);
         }},
        {"no fill, retried from the failure", NetworkMode::NoFill,
         [](Net& n) {
             auto i = n.network.CreateInterstitial("i");
             AdListener l = n.heard.Listener("interstitial");
             int retries = 0;
             // Holds the ad by plain pointer, since the ad owns this listener, and the counter by
             // reference, which is valid while play runs.
             l.onFailedToLoad = [&n, ad = i.get(), &retries](const LoadAdError& e) {
                 n.heard.Note("interstitial failed " + std::to_string(e.code));
                 // Advancing from inside a delivery changes nothing: it is already running.
                 n.network.AdvanceTo(n.t + 100.0);
                 // The first load and three retries make four failures. At no more than 1.5 s each
                 // they take up to 6 s, within the 8 s run below.
                 if (++retries < 4)
                     ad->LoadAd({});
             };
             i->SetListener(l);
             i->LoadAd({});
             n.Run(8.0);
         }},
        {"shows fail, then break off", NetworkMode::Fail,
         [](Net& n) {
             auto r = n.Load(n.network.CreateRewarded("r"), "rewarded");
             n.Run(2.0);
             r->Show();
             // Asked again with no frame between, so both kinds of delivery must report a repeated
             // show alike.
             r->Show();
             n.Run(0.1);
         }},
        {"slow loads, one destroyed", NetworkMode::Slow,
         [](Net& n) {
             auto a = n.Load(n.network.CreateRewarded("a"), "a");
             auto b = n.Load(n.network.CreateInterstitial("b"), "b");
             n.Run(5.0);
             // At 5 s neither slow load has answered yet. The run then goes on to 17 s, past the
             // 15 s a slow load may take, so the other ad's answer is in the record.
             b->Destroy();
             n.Run(12.0);
         }},
    };
    for (const Timeline& t : timelines) {
        SCOPED_TRACE(t.name);
        engine::Network::SetReachable(true);
        // Both runs get the same mode and seed, so the way of delivery is the only difference
        // between them.
        Net threaded(t.mode, 11, Delivery::OwnThread);
        t.play(threaded);
        engine::Network::SetReachable(true);
        Net frameLoop(t.mode, 11, Delivery::FrameLoop);
        t.play(frameLoop);
        const auto heard = frameLoop.heard.Take();
        // Two silent runs would also be equal, so the comparison needs something heard.
        EXPECT_FALSE(heard.empty());
        EXPECT_EQ(heard, threaded.heard.Take());
        EXPECT_EQ(frameLoop.heard.offFrameThread, 0) << "a notification came from another thread";
        // Shows that the first run did use a second thread; otherwise the frame loop would be
        // compared with itself.
        EXPECT_GT(threaded.heard.offFrameThread, 0);
    }
}

TEST_F(AdNetworkSimulatorTest, OfflineLoadsFillOnceTheNetworkReturns) {
    Net n(NetworkMode::Offline);
    auto r = n.Load(n.network.CreateRewarded("r"), "rewarded");
    n.Run(2.0);
    EXPECT_FALSE(r->IsLoaded());
    // The simulator stays in its offline mode; only the reachability flag changes, and a fresh
    // load then fills.
    engine::Network::SetReachable(true);
    r = n.Load(n.network.CreateRewarded("r"), "rewarded");
    n.Run(2.0);
    EXPECT_TRUE(r->IsLoaded());
}

TEST_F(AdNetworkSimulatorTest, ClosingEarlyEarnsNothingAndABreakOffSendsNoClose) {
    Net n(NetworkMode::Ok);
    auto r = n.Load(n.network.CreateRewarded("r"), "rewarded");
    n.Run(2.0);
    r->Show();
    // The show counts at once, before any frame has delivered its opening.
    EXPECT_EQ(n.network.showing(), AdFormat::Rewarded);
    n.Run(0.05);
    // Discards the opening lines, so the count after the close covers the close alone.
    n.heard.Take();
    EXPECT_TRUE(n.network.UserCloses());
    // Closing also takes effect at once: the reward is refused in the same frame.
    EXPECT_FALSE(n.network.UserEarnsReward()) << "nothing is showing any more";
    n.Run(0.05);
    EXPECT_EQ(n.heard.Take().size(), 1u);
    EXPECT_FALSE(r->IsLoaded()) << "a shown ad is used up";

    auto i = n.Load(n.network.CreateInterstitial("i"), "interstitial");
    n.Run(2.0);
    i->Show();
    n.Run(0.05);
    n.heard.Take();
    EXPECT_FALSE(n.network.UserEarnsReward()) << "an interstitial earns nothing";
    EXPECT_TRUE(n.network.ShowBreaksOff());
    n.Run(0.05);
    const auto heard = n.heard.Take();
    // Exactly one line: the break-off is reported as a failed show, with no close beside it.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("interstitial failedToShow"), std::string::npos);
    EXPECT_FALSE(n.network.showing());
}

TEST_F(AdNetworkSimulatorTest, DestroyedAndEmptyIdAds) {
    Net n(NetworkMode::Ok);
    auto b1 = n.Load(n.network.CreateBanner("b", AdSize::IabBanner(), AdPosition::Bottom), "first");
    // Destroyed while its load is still pending, so its answer must never be heard. The second
    // banner uses the same id and must load all the same.
    b1->Destroy();
    auto b2 = n.Load(n.network.CreateBanner("b", AdSize::IabBanner(), AdPosition::Bottom), "second");
    auto bad = n.Load(n.network.CreateInterstitial(""), "empty");
    n.Run(2.0);
    std::vector<std::string> whats;
    for (const auto& e : n.heard.Take())
        whats.push_back(e.substr(e.find(' ') + 1));
    EXPECT_EQ(std::count(whats.begin(), whats.end(), "first loaded"), 0);
    EXPECT_EQ(std::count(whats.begin(), whats.end(), "second loaded"), 1);
    EXPECT_EQ(std::count(whats.begin(), whats.end(), "empty failed 1"), 1);
    EXPECT_TRUE(n.network.bannerShowing());
    EXPECT_EQ(n.network.bannerSize()->width, 468);
    b2->Destroy();
    // No frame is run first: destroying the banner takes it off the screen at once.
    EXPECT_FALSE(n.network.bannerShowing());
}

TEST_F(AdNetworkSimulatorTest, TestAdsFollowTheRequestConfiguration) {
    AdNetworkSimulator network(SimulatorSettings{NetworkMode::Ok, 1, "PHONE-42"});
    EXPECT_FALSE(network.testAds());
    network.SetRequestConfiguration({{"OTHER"}});
    EXPECT_FALSE(network.testAds());
    network.SetRequestConfiguration({{"OTHER", "PHONE-42"}});
    EXPECT_TRUE(network.testAds());
    // Each call replaces the list. The device's own id is gone from it, yet "SIMULATOR" alone
    // still turns test ads on.
    network.SetRequestConfiguration({{"SIMULATOR"}});
    EXPECT_TRUE(network.testAds());
    std::string status;
    network.Initialize([&](const InitializationStatus& s) { status = s.ToString(); });
    // The callback waits for the clock like any notification, so the status is filled only by this
    // advance.
    network.AdvanceTo(1.0);
    EXPECT_EQ(status, "InitializationStatus(ready, test mode)");
    EXPECT_TRUE(network.initialized());
}

TEST(AdNetworkModeTest, NamesParse) {
    for (std::string_view name : {"ok", "nofill", "fail", "offline", "slow"}) {
        const auto mode = ParseNetworkMode(name);
        // Stops the test here on a failed parse, because the next line dereferences the result.
        ASSERT_TRUE(mode) << name;
        EXPECT_EQ(NetworkModeName(*mode), name);
    }
    // Names are matched by case, so capitals are refused.
    EXPECT_FALSE(ParseNetworkMode("OK"));
    EXPECT_FALSE(ParseNetworkMode(""));
}

} // namespace
