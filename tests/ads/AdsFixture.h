/*
 * Builds a whole ads setup in one constructor, so that a test can start with frames straight away.
 * `AdsWorld` resets the process-wide state, creates the scene and the network, then wires and
 * activates the adapter and after it the controller, which needs the adapter. Tests move time with
 * `Frame`, `Frames` or `Seconds` and read the results from `log` and `recorder`. The destructor
 * takes the scene down first, while the channels, log and recorder its objects point to still
 * exist.
 */
#pragma once

// A scene with the simulated ads network, the adapter and the controller wired to their own
// channels, and a recorder of what the channels carried: frame, value and the thread it
// arrived on.
#include "ads/AdController.h"
#include "ads/AdNetworkAdapter.h"
#include "ads/sim/AdNetworkSimulator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/Reachability.h"
#include "foundation/EventChannels.h"
#include "game/save/GameData.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace adstest {

using namespace ads::sim;
using Velmo::Data::GameData;

// Log lines from both threads.
struct LogLines {
    std::mutex mutex;
    std::vector<std::string> lines;

    void Add(std::string_view line) {
        std::lock_guard lock(mutex);
        // Stores a copy of the text, so the caller's buffer may go away after the call.
        lines.emplace_back(line);
    }
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        return std::exchange(lines, {});
    }
    // Counts lines equal to the whole text, not lines containing it, and leaves them in place,
    // unlike `Take`.
    int Count(std::string_view line) {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const auto& l : lines)
            n += l == line;
        return n;
    }
};

struct Raise {
    long frame = 0;
    bool value = false;
    bool onFrameThread = false;
};

// The two vectors have no lock, as raises are expected on the frame thread; `onFrameThread` lets a
// test verify that for each one.
struct ChannelRecorder {
    engine::Scene* scene = nullptr;
    // Taken when the recorder is constructed, so the world must be built on the same thread that
    // later runs its frames.
    std::thread::id frameThread = std::this_thread::get_id();
    std::vector<Raise> returns;
    std::vector<Raise> available;

    // Reads the frame number through `scene`, which therefore has to be set before the first
    // raise.
    Raise Note(bool v) const {
        return {scene->time().frameCount(), v, std::this_thread::get_id() == frameThread};
    }
    void OnReturn(bool v) { returns.push_back(Note(v)); }
    void OnAvailable(bool v) { available.push_back(Note(v)); }
};

struct AdsWorld {
    BoolEventChannelSO RewardedAdReturnChannel;
    VoidEventChannelSO InterstitialAdChannel;
    VoidEventChannelSO RewardedAdChannel;
    BoolEventChannelSO RewardedAdAvailableChannel;
    LogLines log;
    ChannelRecorder recorder;
    std::unique_ptr<engine::Scene> scene;
    AdNetworkSimulator* network = nullptr;
    AdNetworkAdapter* adapter = nullptr;
    AdController* controller = nullptr;

    explicit AdsWorld(NetworkMode mode, bool premium = false, std::uint64_t seed = 1) {
        engine::Network::SetReachable(true);
        // Starts from default game data, so that a test depends only on the `premium` argument and
        // not on the test before it.
        GameData::current = GameData{};
        GameData::current->IsPremium = premium;
        scene = std::make_unique<engine::Scene>();
        scene->MakeCurrent();
        recorder.scene = scene.get();
        // Subscribed before the controller exists, so even a raise during its activation is
        // recorded.
        RewardedAdReturnChannel.Subscribe(&recorder, &ChannelRecorder::OnReturn);
        RewardedAdAvailableChannel.Subscribe(&recorder, &ChannelRecorder::OnAvailable);
        SimulatorSettings settings;
        settings.mode = mode;
        settings.seed = seed;
        network = &scene->AddSubsystem<AdNetworkSimulator>(settings);

        engine::GameObject& a = scene->CreateObject("AdNetwork");
        // Kept inactive while the fields are filled in, so the component is not switched on before
        // it has its network, ids and log. The controller below is handled the same way.
        a.SetActive(false);
        adapter = &a.AddComponent<AdNetworkAdapter>();
        adapter->sdk = network;
        adapter->ApplySettings({"sim-banner-1", "sim-interstitial-1", "sim-rewarded-1", "TEST-DEVICE-1"});
        adapter->log = [this](std::string_view l) { log.Add(l); };
        a.SetActive(true);

        engine::GameObject& c = scene->CreateObject("AdController");
        c.SetActive(false);
        controller = &c.AddComponent<AdController>();
        controller->adNetwork = adapter;
        controller->RewardedAdReturnChannel = &RewardedAdReturnChannel;
        controller->InterstitialAdChannel = &InterstitialAdChannel;
        controller->RewardedAdChannel = &RewardedAdChannel;
        controller->RewardedAdAvailableChannel = &RewardedAdAvailableChannel;
        controller->log = [this](std::string_view l) { log.Add(l); };
        c.SetActive(true);
    }
    ~AdsWorld() {
        // From here on `network`, `adapter` and `controller` point to destroyed objects.
        scene.reset();
        RewardedAdReturnChannel.Unsubscribe(&recorder, &ChannelRecorder::OnReturn);
        RewardedAdAvailableChannel.Unsubscribe(&recorder, &ChannelRecorder::OnAvailable);
        GameData::current.reset();
        engine::Network::SetReachable(true);
    }
    // The log lambdas and the channel subscriptions hold addresses inside this object; a copy
    // would still write to the original.
    AdsWorld(const AdsWorld&) = delete;
    AdsWorld& operator=(const AdsWorld&) = delete;

    static constexpr float kFrame = 1.f / 30.f;
    void Frame() { scene->Frame(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Seconds(float s) { Frames(int(s / kFrame + 0.5f)); }
    long frame() const { return scene->time().frameCount(); }
    // Frames until the rewarded ad is available (the game heard it), at most `limit` s.
    bool UntilRewardedAvailable(float limit = 5.f) {
        for (int i = 0; i < int(limit / kFrame); ++i) {
            // Only the latest value counts: true followed by false keeps waiting. If the ad is
            // already available, it returns without running a frame.
            if (!recorder.available.empty() && recorder.available.back().value)
                return true;
            Frame();
        }
        return false;
    }
};

} // namespace adstest
