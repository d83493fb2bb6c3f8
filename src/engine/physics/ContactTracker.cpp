/*
 * Merges two sorted lists of touching pairs, last step's and this one's, into events. A step runs
 * BeginStep, Add for each pair, then EndStep; the events stand until the next EndStep or Clear.
 * m_previous stays sorted between steps, which the merge relies on.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <tuple>

namespace engine {
namespace {

// Point and normal stay out of the key, so a contact that merely slides is still the same pair.
bool KeyLess(const ContactPair& a, const ContactPair& b) {
    return std::tie(a.lo, a.hi, a.trigger) < std::tie(b.lo, b.hi, b.trigger);
}
bool KeyEqual(const ContactPair& a, const ContactPair& b) {
    return a.lo == b.lo && a.hi == b.hi && a.trigger == b.trigger;
}

} // namespace

void ContactTracker::Reserve(size_t pairs) {
    m_previous.reserve(pairs);
    m_current.reserve(pairs);
    m_events.reserve(pairs * 2);
}

void ContactTracker::EndStep() {
    // std::sort, not stable_sort: the latter may allocate. A pair is reported once per step
    // by the simulation, so which of two duplicates survives does not matter.
    std::sort(m_current.begin(), m_current.end(), KeyLess);
    m_current.erase(std::unique(m_current.begin(), m_current.end(), KeyEqual), m_current.end());

    m_events.clear();
    size_t i = 0, k = 0;
    // With trigger pairs (1,2), (1,3) before and (1,3), (2,4) now: (1,2) exits, (1,3) stays, (2,4)
    // enters and stays. Equal keys advance both lists.
    while (i < m_previous.size() || k < m_current.size()) {
        const bool takeOld =
            k == m_current.size() || (i < m_previous.size() && KeyLess(m_previous[i], m_current[k]));
        const bool takeNew =
            i == m_previous.size() || (k < m_current.size() && KeyLess(m_current[k], m_previous[i]));
        if (takeOld) {
            const ContactPair& p = m_previous[i++];
            if (p.trigger)
                m_events.push_back({ContactEvent::Type::TriggerExit, p});
        } else if (takeNew) {
            const ContactPair& p = m_current[k++];
            if (p.trigger) {
                m_events.push_back({ContactEvent::Type::TriggerEnter, p});
                m_events.push_back({ContactEvent::Type::TriggerStay, p});
            } else {
                m_events.push_back({ContactEvent::Type::CollisionEnter, p});
            }
        } else {
            const ContactPair& p = m_current[k++];
            ++i;
            if (p.trigger)
                m_events.push_back({ContactEvent::Type::TriggerStay, p});
        }
    }
    // Swapping keeps both buffers' capacity; BeginStep clears the old list.
    m_previous.swap(m_current);
}

void ContactTracker::Forget(std::uint32_t id) {
    // Erasing keeps the remaining pairs in sorted order.
    std::erase_if(m_previous, [id](const ContactPair& p) { return p.lo == id || p.hi == id; });
}

void ContactTracker::Clear() {
    m_previous.clear();
    m_current.clear();
    m_events.clear();
}

} // namespace engine
