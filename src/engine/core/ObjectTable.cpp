/*
 * Takes and returns object slots, reusing the most recently freed one and growing the table only
 * when none is free.
 */
#include "engine/core/ObjectTable.h"

namespace engine {

std::uint32_t ObjectTable::Adopt(Object& object) {
    std::uint32_t slot = m_freeHead;
    if (slot != kNoSlot) {
        m_freeHead = m_slots[slot].nextFree;
        --m_freeCount;
    } else {
        slot = std::uint32_t(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& s = m_slots[slot];
    s.object = &object;
    s.nextFree = kNoSlot;
    return slot;
}

void ObjectTable::Release(std::uint32_t slot) {
    Slot& s = m_slots[slot];
    s.object = nullptr;
    // Old names stop matching here: a slot at generation 1 moves to 2, so an id holding 1 resolves
    // to null even after reuse.
    ++s.generation;
    s.nextFree = m_freeHead;
    m_freeHead = slot;
    ++m_freeCount;
}

} // namespace engine
