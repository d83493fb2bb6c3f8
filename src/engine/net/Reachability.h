#pragma once

namespace engine {

// How the device reaches the internet, as the platform reports it.
enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

// Internet reachability of the device. A desktop build has no radio to ask, so it reports a
// local network unless something (the simulated ads network's offline mode, a script's
// `net off`, a developer key) says otherwise. Safe to call from any thread.
class Network {
public:
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);
    // Shorthands: reachable through either network, or switch between local network and none.
    static bool IsReachable() { return internetReachability() != NetworkReachability::NotReachable; }
    static void SetReachable(bool reachable);
};

} // namespace engine
