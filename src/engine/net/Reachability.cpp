/*
 * Keeps one process-wide reachability value, which starts as local network.
 */
#include "engine/net/Reachability.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<NetworkReachability> g_reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
} // namespace

NetworkReachability Network::internetReachability() {
    // Pairs with the release store below: a thread that sees the new value also sees what the
    // setter wrote before it.
    return g_reachability.load(std::memory_order_acquire);
}

void Network::SetInternetReachability(NetworkReachability reachability) {
    g_reachability.store(reachability, std::memory_order_release);
}

void Network::SetReachable(bool reachable) {
    SetInternetReachability(reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                                      : NetworkReachability::NotReachable);
}

} // namespace engine
