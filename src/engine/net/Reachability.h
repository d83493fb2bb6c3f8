#pragma once

#include <atomic>

namespace engine {

// How the device reaches the internet, as the platform reports it.
enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

// One world's device radio; any thread working for that world may read or switch it.
struct NetworkDevice {
    std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
    bool IsReachable() const {
        return reachability.load(std::memory_order_acquire) != NetworkReachability::NotReachable;
    }
};

// Internet reachability of the current world's device. A desktop build has no radio to ask,
// so it reports a local network unless something (the simulated ads network's offline mode,
// a script's `net off`, a developer key) says otherwise.
class Network {
public:
    static NetworkDevice& Device();
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);
    // Shorthands: reachable through either network, or switch between local network and none.
    static bool IsReachable() { return internetReachability() != NetworkReachability::NotReachable; }
    static void SetReachable(bool reachable);
};

} // namespace engine
