#pragma once

#include "engine/core/MathUtil.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// One touching pair in one step, keyed by the colliders' stable ids (lo < hi).
struct ContactPair {
    std::uint32_t lo = 0;
    std::uint32_t hi = 0;
    bool trigger = false;
    Vec3 point{0.f};
    Vec3 normal{0.f}; // from hi towards lo
};

struct ContactEvent {
    enum class Type { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    Type type;
    ContactPair pair;
};

// Turns each step's set of touching pairs into enter/stay/exit events by comparing with
// the previous step. Events come in pair order (lo, then hi, then trigger), so the order
// never depends on pointers or on how the simulation happened to list its pairs.
// A trigger pair gets a stay on every step it touches, its first step included.
class ContactTracker {
public:
    void Reserve(size_t pairs);
    void BeginStep() { m_current.clear(); }
    void Add(const ContactPair& pair) { m_current.push_back(pair); }
    void EndStep();
    std::span<const ContactEvent> events() const { return m_events; }
    // A collider left the world: its pairs end without an exit.
    void Forget(std::uint32_t id);
    void Clear();
    size_t touchingCount() const { return m_previous.size(); }

private:
    std::vector<ContactPair> m_previous;
    std::vector<ContactPair> m_current;
    std::vector<ContactEvent> m_events;
};

} // namespace engine
