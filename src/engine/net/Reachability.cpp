/*
 * Reads and switches the reachability kept in the current world's NetworkDevice. Calls look the
 * device up afresh, so they act on whichever world is current; the release store pairs with the
 * acquire load.
 */
#include "engine/net/Reachability.h"

#include "engine/core/World.h"

namespace engine {

NetworkDevice& Network::Device() {
    return World::Current().Get<NetworkDevice>();
}

NetworkReachability Network::internetReachability() {
    return Device().reachability.load(std::memory_order_acquire);
}

void Network::SetInternetReachability(NetworkReachability reachability) {
    Device().reachability.store(reachability, std::memory_order_release);
}

void Network::SetReachable(bool reachable) {
    SetInternetReachability(reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                                      : NetworkReachability::NotReachable);
}

} // namespace engine
