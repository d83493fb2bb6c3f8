#pragma once

namespace engine {

// Implemented by components that want to know when the pool hands their object out or
// takes it back. Called on every component of the instance and of its children.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    // The object is active at its spawn pose.
    virtual void OnSpawn() {}
    // Still active; it is deactivated right after.
    virtual void OnDespawn() {}
};

} // namespace engine
