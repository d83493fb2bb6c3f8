#pragma once

// A simulated mobile ads network that behaves like a vendor SDK seen from the game: it
// initialises, loads banners, interstitials and rewarded ads after a latency, fills them or
// not, shows the full-screen ones, and reports every step through the ad's listener on a
// thread of its own.
//
// Repeatable runs: latencies, fills and paid values come from the network's own seeded
// generator (never the game's), deadlines are in game time, and the frame loop hands the
// network the game time once per frame (AdvanceTo) and waits until every notification due by
// then has been delivered. The thread is real, but what arrives in which frame is fixed by
// the seed and the game's own actions. Where the platform has no threads (a web page), the
// frame loop delivers the same notifications itself, in the same order and frames.
#include "ads/sim/AdTypes.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "engine/platform/Threads.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ads::sim {

// How the network answers, chosen by `--ads MODE` or SLOTFRONT_ADS=MODE.
enum class NetworkMode {
    Ok,      // every load fills after 0.5 to 1.5 s
    NoFill,  // every load fails with "No fill." after 0.5 to 1.5 s
    Fail,    // loads fill, every show fails
    Offline, // the device starts without internet access: loads fail with a network error
    Slow,    // every load fills, after 8 to 15 s
};
std::optional<NetworkMode> ParseNetworkMode(std::string_view name);
std::string_view NetworkModeName(NetworkMode mode);
// "ok|nofill|fail|offline|slow"
std::string_view NetworkModeNames();

struct NetworkBehaviour {
    float fillRate = 1.f;
    float minLatency = 0.5f; // seconds of game time from a load to its answer
    float maxLatency = 1.5f;
    bool showFails = false;
    bool startsOffline = false;

    static NetworkBehaviour For(NetworkMode mode);
};

// Which thread the listeners hear the network on. Either way the same notifications arrive
// in the same order at the same game time.
enum class Delivery {
    OwnThread, // a thread of the network's own, as a vendor SDK's
    FrameLoop, // the frame loop's thread, inside AdvanceTo (no thread to start)
};

struct SimulatorSettings {
    NetworkMode mode = NetworkMode::Ok;
    std::uint64_t seed = 0;
    // The device this network runs on; a request configuration naming it (or "SIMULATOR")
    // gets test ads.
    std::string deviceId = "SIMULATOR";
    float initLatency = 0.1f;
    Reward reward{"coins", 10.0};
    Delivery delivery = engine::platform::kThreadsAvailable ? Delivery::OwnThread : Delivery::FrameLoop;
};

class AdNetworkSimulator;

// One ad object, as the SDK hands it out. Its methods may be called from any thread.
class SimulatedAd : public std::enable_shared_from_this<SimulatedAd> {
public:
    SimulatedAd(AdNetworkSimulator& network, AdFormat format, std::string adUnitId);
    SimulatedAd(const SimulatedAd&) = delete;
    SimulatedAd& operator=(const SimulatedAd&) = delete;
    virtual ~SimulatedAd() = default;

    AdFormat format() const { return m_format; }
    const std::string& adUnitId() const { return m_adUnitId; }

    // Set before LoadAd; the notifications arrive on the network's thread.
    void SetListener(AdListener listener);
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // A destroyed ad sends nothing more and leaves the screen.
    void Destroy();

protected:
    AdNetworkSimulator& m_network;

private:
    friend class AdNetworkSimulator;
    enum class State { Created, Loading, Loaded, FailedToLoad, Showing, Shown, Destroyed };

    const AdFormat m_format;
    const std::string m_adUnitId;
    // Guarded by the network's mutex.
    AdListener m_listener;
    State m_state = State::Created;
    std::uint64_t m_load = 0;
    bool m_fills = false;
    bool m_rewardEarned = false;
};

// Shown at its position once loaded.
class BannerView : public SimulatedAd {
public:
    BannerView(AdNetworkSimulator& network, std::string adUnitId, AdSize size, AdPosition position)
        : SimulatedAd(network, AdFormat::Banner, std::move(adUnitId)), m_size(size), m_position(position) {}
    AdSize size() const { return m_size; }
    AdPosition position() const { return m_position; }

private:
    AdSize m_size;
    AdPosition m_position;
};

// Full screen: Show() covers the game until the person closes it.
class FullScreenAd : public SimulatedAd {
public:
    using SimulatedAd::SimulatedAd;
    void Show();
};

class InterstitialAd : public FullScreenAd {
public:
    InterstitialAd(AdNetworkSimulator& network, std::string adUnitId)
        : FullScreenAd(network, AdFormat::Interstitial, std::move(adUnitId)) {}
};

class RewardedAd : public FullScreenAd {
public:
    RewardedAd(AdNetworkSimulator& network, std::string adUnitId)
        : FullScreenAd(network, AdFormat::Rewarded, std::move(adUnitId)) {}
};

class AdNetworkSimulator : public engine::Subsystem {
public:
    explicit AdNetworkSimulator(SimulatorSettings settings = {});
    // Stops the network's thread; notifications still queued are dropped.
    ~AdNetworkSimulator() override;
    AdNetworkSimulator(const AdNetworkSimulator&) = delete;
    AdNetworkSimulator& operator=(const AdNetworkSimulator&) = delete;

    // --- The SDK (any thread) -----------------------------------------------------------
    void SetRequestConfiguration(RequestConfiguration configuration);
    // The callback arrives on the network's thread once initialisation is done.
    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    std::shared_ptr<BannerView> CreateBanner(std::string adUnitId, AdSize size, AdPosition position);
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string adUnitId);
    std::shared_ptr<RewardedAd> CreateRewarded(std::string adUnitId);

    // --- The frame loop --------------------------------------------------------------------
    // Delivers, on the network's thread (or this one, with Delivery::FrameLoop) and in
    // deadline order, every notification due by `gameTime` (also those that the handlers' own
    // requests make due by then), and returns once they all have been handled. Time never
    // runs backwards.
    void AdvanceTo(double gameTime);
    // At the very end of each frame, after all per-frame work: what arrives now is seen by
    // the game's pollers in the next frame.
    void OnRenderStage(engine::Scene& scene) override;
    double now() const;

    // --- The person in front of the screen (window, script, tests) -----------------------------
    // The full-screen ad on screen, if any.
    std::optional<AdFormat> showing() const;
    // The rewarded ad on screen was watched to its end; false when there is none (or it was
    // already earned).
    bool UserEarnsReward();
    // Closes the full-screen ad on screen; false when there is none.
    bool UserCloses();
    // The ad on screen breaks off with a show failure (no close follows).
    bool ShowBreaksOff();
    // A banner has loaded and not been destroyed since.
    bool bannerShowing() const;
    std::optional<AdSize> bannerSize() const;

    // --- What the network saw --------------------------------------------------------------------
    const SimulatorSettings& settings() const { return m_settings; }
    NetworkBehaviour behaviour() const { return m_behaviour; }
    bool initialized() const;
    RequestConfiguration requestConfiguration() const;
    // The request configuration names this device (or "SIMULATOR"): ads are test ads.
    bool testAds() const;
    // Loads asked for, per format, since the start.
    int loadsRequested(AdFormat format) const;
    // Full-screen ads that reached the screen.
    int adsShown() const;

private:
    friend class SimulatedAd;
    friend class FullScreenAd;
    using State = SimulatedAd::State;

    enum class Kind {
        InitComplete,
        LoadResult,
        Opening,
        Impression,
        Paid,
        EarnedReward,
        Closed,
        FailedToShow
    };
    struct Event {
        double due = 0.0;
        std::uint64_t seq = 0;
        Kind kind = Kind::LoadResult;
        std::shared_ptr<SimulatedAd> ad;
        std::uint64_t load = 0; // which load of the ad a load result answers
        bool filled = false;    // set on delivery
        AdError error;
        AdValue value;
        std::function<void(const InitializationStatus&)> onInit;
    };
    struct Later {
        bool operator()(const Event& a, const Event& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };

    // All under m_mutex.
    void Schedule(Event event);
    void ScheduleNow(Kind kind, const std::shared_ptr<SimulatedAd>& ad, AdError error = {});
    double Draw(); // uniform in [0, 1)
    float Latency();
    void Load(SimulatedAd& ad);
    void Show(SimulatedAd& ad);
    void Destroy(SimulatedAd& ad);
    bool TestAdsLocked() const;
    // Locked, just before delivery: applies what the event does to the ad; false drops it.
    bool Prepare(Event& event);
    // Unlocked: runs the handler the event names.
    void Deliver(const Event& event, const AdListener& listener, const InitializationStatus& status) const;
    // Delivers what is due, unlocking around each handler.
    void DeliverDue(std::unique_lock<std::mutex>& lock);
    void Run();

    const SimulatorSettings m_settings;
    const NetworkBehaviour m_behaviour;
    // The world the network was made in: its thread works for that one (the device's radio,
    // the log switch the handlers it runs write through).
    engine::World& m_world;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;      // the network's thread: a pump or the stop
    std::condition_variable m_delivered; // the frame loop: the pump is over
    std::priority_queue<Event, std::vector<Event>, Later> m_queue;
    std::mt19937_64 m_random;
    std::uint64_t m_nextSeq = 0;
    double m_now = 0.0;
    bool m_pumping = false;
    bool m_stop = false;
    bool m_initialized = false;
    RequestConfiguration m_configuration;
    std::shared_ptr<SimulatedAd> m_showing;
    std::weak_ptr<SimulatedAd> m_banner;
    int m_loads[3] = {0, 0, 0};
    int m_shown = 0;

    std::thread m_thread; // last: starts once everything above exists (OwnThread only)
};

} // namespace ads::sim
