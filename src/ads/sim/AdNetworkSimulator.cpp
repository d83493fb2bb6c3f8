/*
 * Runs a simulated ads network as a queue of timed events. Requests take m_mutex, change the ad's
 * state and queue an event stamped with a due time in game seconds; no handler runs inside a
 * request. AdvanceTo moves the clock and triggers DeliverDue, on the network's thread or the
 * caller's, which pops due events in order, lets Prepare apply or drop each one under the lock,
 * then has Deliver call the handler with the lock released. The ad objects are thin fronts that
 * lock the network's mutex and forward to it, so the network must outlive them.
 */
#include "ads/sim/AdNetworkSimulator.h"

#include "engine/core/Scene.h"
#include "engine/net/Reachability.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ads::sim {

namespace {

struct ModeName {
    std::string_view name;
    NetworkMode mode;
};
// Both lookups below read this table; NetworkModeNames spells the same names out by hand, so a new
// mode has to be added in both places.
constexpr std::array<ModeName, 5> kModes{{
    {"ok", NetworkMode::Ok},
    {"nofill", NetworkMode::NoFill},
    {"fail", NetworkMode::Fail},
    {"offline", NetworkMode::Offline},
    {"slow", NetworkMode::Slow},
}};

constexpr std::string_view kSimulatorDevice = "SIMULATOR";
// Paid events: micro-units of revenue per ad.
constexpr std::int64_t kMinPaidMicros = 1000;
// Draw stays below 1, so a paid value runs from 1000 to 49999; a draw of 0.5 gives 1000 + 24500 =
// 25500.
constexpr std::int64_t kPaidMicrosSpan = 49000;

// Indexes m_loads, which has three slots for Banner (0) to Rewarded (2); another format needs a
// larger array.
int FormatIndex(AdFormat format) {
    return static_cast<int>(format);
}

} // namespace

// The match is exact and case-sensitive: "slow" is found, while "Slow" or an empty name gives
// nullopt.
std::optional<NetworkMode> ParseNetworkMode(std::string_view name) {
    for (const ModeName& m : kModes)
        if (m.name == name)
            return m.mode;
    return std::nullopt;
}

std::string_view NetworkModeName(NetworkMode mode) {
    for (const ModeName& m : kModes)
        if (m.mode == mode)
            return m.name;
    return "unknown";
}

std::string_view NetworkModeNames() {
    return "ok|nofill|fail|offline|slow";
}

// Each case changes only what differs from the member defaults. Offline leaves fillRate at 1, so
// its loads fail through the reachability check in Prepare and fill again if the network becomes
// reachable.
NetworkBehaviour NetworkBehaviour::For(NetworkMode mode) {
    NetworkBehaviour b;
    switch (mode) {
    case NetworkMode::Ok:
        break;
    case NetworkMode::NoFill:
        b.fillRate = 0.f;
        break;
    case NetworkMode::Fail:
        b.showFails = true;
        break;
    case NetworkMode::Offline:
        b.startsOffline = true;
        break;
    case NetworkMode::Slow:
        b.minLatency = 8.f;
        b.maxLatency = 15.f;
        break;
    }
    return b;
}

// --- Ad objects ------------------------------------------------------------------------------

SimulatedAd::SimulatedAd(AdNetworkSimulator& network, AdFormat format, std::string adUnitId)
    : m_network(network), m_format(format), m_adUnitId(std::move(adUnitId)) {}

// The listener is looked up when an event is delivered, not when it is queued, so a replacement
// also receives events that were already waiting.
void SimulatedAd::SetListener(AdListener listener) {
    std::lock_guard lock(m_network.m_mutex);
    m_listener = std::move(listener);
}

void SimulatedAd::LoadAd(const AdRequest& /*request*/) {
    std::lock_guard lock(m_network.m_mutex);
    m_network.Load(*this);
}

bool SimulatedAd::IsLoaded() const {
    std::lock_guard lock(m_network.m_mutex);
    return m_state == State::Loaded;
}

void SimulatedAd::Destroy() {
    std::lock_guard lock(m_network.m_mutex);
    m_network.Destroy(*this);
}

// The mutex is not recursive: the network's private Load, Show and Destroy expect it to be held
// already and must not call the public methods that lock it.
void FullScreenAd::Show() {
    std::lock_guard lock(m_network.m_mutex);
    m_network.Show(*this);
}

// --- The network -----------------------------------------------------------------------------

AdNetworkSimulator::AdNetworkSimulator(SimulatorSettings settings)
    : m_settings(std::move(settings)), m_behaviour(NetworkBehaviour::For(m_settings.mode)),
      m_world(engine::World::Current()), m_random(m_settings.seed) {
    if (m_behaviour.startsOffline)
        engine::Network::SetReachable(false);
    if (m_settings.delivery == Delivery::OwnThread)
        m_thread = std::thread([this] {
            // The scope lasts as long as Run, so every handler called on this thread runs with
            // m_world as its current world.
            const engine::WorldScope scope(m_world);
            Run();
        });
}

AdNetworkSimulator::~AdNetworkSimulator() {
    {
        // Setting the flag under the lock keeps Run from missing it between testing its condition
        // and going to sleep. The lock is released before the join, because the thread needs it to
        // leave its loop.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void AdNetworkSimulator::SetRequestConfiguration(RequestConfiguration configuration) {
    std::lock_guard lock(m_mutex);
    m_configuration = std::move(configuration);
}

RequestConfiguration AdNetworkSimulator::requestConfiguration() const {
    std::lock_guard lock(m_mutex);
    return m_configuration;
}

// Needs m_mutex held by the caller. An empty deviceId matches nothing, even an empty entry in the
// list.
bool AdNetworkSimulator::TestAdsLocked() const {
    const auto& ids = m_configuration.testDeviceIds;
    return std::any_of(ids.begin(), ids.end(), [this](const std::string& id) {
        return id == kSimulatorDevice || (!m_settings.deviceId.empty() && id == m_settings.deviceId);
    });
}

bool AdNetworkSimulator::testAds() const {
    std::lock_guard lock(m_mutex);
    return TestAdsLocked();
}

void AdNetworkSimulator::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    std::lock_guard lock(m_mutex);
    Event e;
    e.kind = Kind::InitComplete;
    e.due = m_now + m_settings.initLatency;
    e.onInit = std::move(onComplete);
    Schedule(std::move(e));
}

bool AdNetworkSimulator::initialized() const {
    std::lock_guard lock(m_mutex);
    return m_initialized;
}

std::shared_ptr<BannerView> AdNetworkSimulator::CreateBanner(std::string adUnitId, AdSize size,
                                                             AdPosition position) {
    return std::make_shared<BannerView>(*this, std::move(adUnitId), size, position);
}

std::shared_ptr<InterstitialAd> AdNetworkSimulator::CreateInterstitial(std::string adUnitId) {
    return std::make_shared<InterstitialAd>(*this, std::move(adUnitId));
}

std::shared_ptr<RewardedAd> AdNetworkSimulator::CreateRewarded(std::string adUnitId) {
    return std::make_shared<RewardedAd>(*this, std::move(adUnitId));
}

// The sequence number breaks ties between equal due times, since a priority queue alone does not
// keep insertion order.
void AdNetworkSimulator::Schedule(Event event) {
    event.seq = m_nextSeq++;
    m_queue.push(std::move(event));
}

// Due now still means queued: the event goes out in the next AdvanceTo, or later in the current
// delivery loop when a handler caused it.
void AdNetworkSimulator::ScheduleNow(Kind kind, const std::shared_ptr<SimulatedAd>& ad, AdError error) {
    Event e;
    e.kind = kind;
    e.due = m_now;
    e.ad = ad;
    e.error = std::move(error);
    Schedule(std::move(e));
}

// Dropping 11 of 64 bits leaves 53, as many as a double holds exactly; scaled by 2^-53 the result
// never reaches 1.
double AdNetworkSimulator::Draw() {
    // 53 random bits: the same numbers on every platform, unlike the standard distributions.
    return double(m_random() >> 11) * 0x1.0p-53;
}

// In slow mode a draw of 0.5 gives 8 + 0.5 * 7 = 11.5 seconds.
float AdNetworkSimulator::Latency() {
    return m_behaviour.minLatency + float(Draw()) * (m_behaviour.maxLatency - m_behaviour.minLatency);
}

void AdNetworkSimulator::Load(SimulatedAd& ad) {
    if (ad.m_state == State::Destroyed)
        return;
    ++m_loads[FormatIndex(ad.format())];
    // Both draws happen for every load, so one answer never shifts the numbers of the next.
    const float latency = Latency();
    // The strict comparison makes a rate of 0 never fill and a rate of 1 always fill, as the draw
    // lies in [0, 1). The outcome is fixed here but only used when the answer is delivered.
    ad.m_fills = Draw() < double(m_behaviour.fillRate);
    ad.m_state = State::Loading;
    ad.m_rewardEarned = false;
    Event e;
    e.kind = Kind::LoadResult;
    e.due = m_now + double(latency);
    // The event shares ownership, so an ad its caller has let go of lives until its answer is
    // handled. This requires ads to be held by shared_ptr, as the Create methods do.
    e.ad = ad.shared_from_this();
    e.load = ++ad.m_load;
    Schedule(std::move(e));
}

void AdNetworkSimulator::Show(SimulatedAd& ad) {
    auto self = ad.shared_from_this();
    if (ad.m_state != State::Loaded) {
        ScheduleNow(Kind::FailedToShow, self, {kAdNotReady, "The ad is not ready to be shown."});
        return;
    }
    // A refusal here leaves the ad Loaded, so it can still be shown once the other one is gone.
    if (m_showing) {
        ScheduleNow(Kind::FailedToShow, self, {kInternalError, "Another full-screen ad is showing."});
        return;
    }
    // A failed show uses the ad up: the next Show reports "not ready" until it has been loaded
    // again.
    ad.m_state = State::Shown;
    if (m_behaviour.showFails) {
        ScheduleNow(Kind::FailedToShow, self, {kInternalError, "The ad failed to show."});
        return;
    }
    ad.m_state = State::Showing;
    m_showing = self;
    ++m_shown;
    ScheduleNow(Kind::Opening, self);
    ScheduleNow(Kind::Impression, self);
    Event paid;
    paid.kind = Kind::Paid;
    paid.due = m_now;
    paid.ad = self;
    paid.value = {kMinPaidMicros + std::int64_t(Draw() * double(kPaidMicrosSpan)), "USD"};
    Schedule(std::move(paid));
}

// Queued events of this ad stay in the queue; Prepare discards them when they come up.
void AdNetworkSimulator::Destroy(SimulatedAd& ad) {
    ad.m_state = State::Destroyed;
    if (m_showing.get() == &ad)
        m_showing.reset();
}

std::optional<AdFormat> AdNetworkSimulator::showing() const {
    std::lock_guard lock(m_mutex);
    if (!m_showing)
        return std::nullopt;
    return m_showing->format();
}

bool AdNetworkSimulator::UserEarnsReward() {
    std::lock_guard lock(m_mutex);
    if (!m_showing || m_showing->format() != AdFormat::Rewarded || m_showing->m_rewardEarned)
        return false;
    // Limits the reward to one per load; Load clears the flag.
    m_showing->m_rewardEarned = true;
    ScheduleNow(Kind::EarnedReward, m_showing);
    return true;
}

bool AdNetworkSimulator::UserCloses() {
    std::lock_guard lock(m_mutex);
    if (!m_showing)
        return false;
    m_showing->m_state = State::Shown;
    // The event copies the pointer before m_showing is reset. A reward earned earlier has a lower
    // sequence number and so arrives before the close.
    ScheduleNow(Kind::Closed, m_showing);
    m_showing.reset();
    return true;
}

bool AdNetworkSimulator::ShowBreaksOff() {
    std::lock_guard lock(m_mutex);
    if (!m_showing)
        return false;
    m_showing->m_state = State::Shown;
    ScheduleNow(Kind::FailedToShow, m_showing, {kInternalError, "The ad stopped while showing."});
    m_showing.reset();
    return true;
}

bool AdNetworkSimulator::bannerShowing() const {
    std::lock_guard lock(m_mutex);
    // The pointer is weak, so a banner its owner has released counts as gone. Loading the same
    // banner again also makes this false until the new answer fills.
    const auto banner = m_banner.lock();
    return banner && banner->m_state == State::Loaded;
}

std::optional<AdSize> AdNetworkSimulator::bannerSize() const {
    std::lock_guard lock(m_mutex);
    const auto banner = m_banner.lock();
    if (!banner || banner->m_state != State::Loaded)
        return std::nullopt;
    // The cast holds because Prepare stores only ads of format Banner in m_banner.
    return static_cast<const BannerView&>(*banner).size();
}

int AdNetworkSimulator::loadsRequested(AdFormat format) const {
    std::lock_guard lock(m_mutex);
    return m_loads[FormatIndex(format)];
}

int AdNetworkSimulator::adsShown() const {
    std::lock_guard lock(m_mutex);
    return m_shown;
}

double AdNetworkSimulator::now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

void AdNetworkSimulator::AdvanceTo(double gameTime) {
    if (m_settings.delivery == Delivery::FrameLoop) {
        std::unique_lock lock(m_mutex);
        // A handler advancing the time is already inside the delivery that runs it.
        if (m_pumping)
            return;
        // With the clock at 5, a call with 3 leaves it at 5 and still delivers what is due by 5.
        m_now = std::max(m_now, gameTime);
        m_pumping = true;
        DeliverDue(lock);
        m_pumping = false;
        return;
    }
    // A handler on the network's own thread cannot wait for itself.
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    std::unique_lock lock(m_mutex);
    m_now = std::max(m_now, gameTime);
    m_pumping = true;
    m_wake.notify_all();
    // Waiting releases the mutex so the network's thread can work. The frame loop stays blocked
    // until all handlers return, so a handler must not wait for the frame loop.
    m_delivered.wait(lock, [this] { return !m_pumping; });
}

void AdNetworkSimulator::OnRenderStage(engine::Scene& scene) {
    AdvanceTo(double(scene.time().time()));
}

// State changes belong here rather than in the request, so IsLoaded turns true just before
// onLoaded is called and not earlier.
bool AdNetworkSimulator::Prepare(Event& e) {
    if (e.kind == Kind::InitComplete) {
        m_initialized = true;
        return true;
    }
    SimulatedAd& ad = *e.ad;
    if (ad.m_state == State::Destroyed)
        return false;
    if (e.kind != Kind::LoadResult)
        return true;
    // A later load of the same object answers instead.
    if (e.load != ad.m_load || ad.m_state != State::Loading)
        return false;
    // The first matching cause wins: an empty id is reported even when offline, and offline hides
    // a missing fill. Reachability is read at answer time, so losing the network after the request
    // still fails the load.
    if (ad.adUnitId().empty())
        e.error = {kInvalidRequest, "Invalid request: the ad unit id is empty."};
    else if (!engine::Network::IsReachable())
        e.error = {kNetworkError, "Network error: the internet is not reachable."};
    else if (!ad.m_fills)
        e.error = {kNoFill, "No fill."};
    else
        e.filled = true;
    ad.m_state = e.filled ? State::Loaded : State::FailedToLoad;
    if (e.filled && ad.format() == AdFormat::Banner) {
        m_banner = e.ad;
        // A banner on screen earns at once.
        Event paid;
        paid.kind = Kind::Paid;
        paid.due = m_now;
        paid.ad = e.ad;
        paid.value = {kMinPaidMicros + std::int64_t(Draw() * double(kPaidMicrosSpan)), "USD"};
        // Being due now with the newest sequence number, the paid event follows onLoaded and
        // whatever was already due, within the same AdvanceTo.
        Schedule(std::move(paid));
    }
    return true;
}

// Runs without the lock, so it may read only its arguments and the const settings. Handlers left
// unset are skipped.
void AdNetworkSimulator::Deliver(const Event& e, const AdListener& l,
                                 const InitializationStatus& status) const {
    auto call = [](const auto& fn, const auto&... args) {
        if (fn)
            fn(args...);
    };
    switch (e.kind) {
    case Kind::InitComplete:
        call(e.onInit, status);
        break;
    case Kind::LoadResult:
        if (e.filled)
            call(l.onLoaded);
        else
            call(l.onFailedToLoad, LoadAdError{e.error});
        break;
    case Kind::Opening:
        call(l.onOpening);
        break;
    case Kind::Impression:
        call(l.onImpression);
        break;
    case Kind::Paid:
        call(l.onPaid, e.value);
        break;
    case Kind::EarnedReward:
        call(l.onUserEarnedReward, m_settings.reward);
        break;
    case Kind::Closed:
        call(l.onClosed);
        break;
    case Kind::FailedToShow:
        call(l.onFailedToShow, e.error);
        break;
    }
}

void AdNetworkSimulator::DeliverDue(std::unique_lock<std::mutex>& lock) {
    // The condition is tested again after each handler, so requests that become due by m_now are
    // served in the same pass, and a stop takes effect after the current handler.
    while (!m_stop && !m_queue.empty() && m_queue.top().due <= m_now) {
        Event e = m_queue.top();
        m_queue.pop();
        if (!Prepare(e))
            continue;
        // Copied under the lock, so a handler may call SetListener without destroying the function
        // that is running.
        const AdListener listener = e.ad ? e.ad->m_listener : AdListener{};
        const InitializationStatus status{true, TestAdsLocked()};
        // Handlers may load, show or destroy ads, which lock this same mutex; holding it here
        // would deadlock.
        lock.unlock();
        Deliver(e, listener, status);
        lock.lock();
    }
}

void AdNetworkSimulator::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_pumping; });
        if (m_stop)
            break;
        DeliverDue(lock);
        m_pumping = false;
        m_delivered.notify_all();
    }
    // Releases a frame loop still waiting in AdvanceTo when the stop ends the thread.
    m_pumping = false;
    m_delivered.notify_all();
}

} // namespace ads::sim
