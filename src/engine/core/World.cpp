#include "engine/core/World.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

thread_local World* World::t_current = nullptr;

World::World() = default;

World::~World() {
    // A slot's destructor may still ask for state (a last save reports a failure): that is
    // made anew and goes in its turn.
    for (;;) {
        std::unique_ptr<Slot> last;
        {
            const std::lock_guard lock(m_making);
            if (m_made.empty())
                break;
            last = std::move(m_made.back());
            m_made.pop_back();
            for (auto& s : m_slots)
                if (s.load(std::memory_order_relaxed) == last.get())
                    s.store(nullptr, std::memory_order_release);
        }
        last.reset();
    }
}

std::size_t World::NextSlotId() {
    static std::atomic<std::size_t> next{0};
    const std::size_t id = next.fetch_add(1, std::memory_order_relaxed);
    if (id >= kMaxSlots) {
        std::fprintf(stderr, "slotfront: more kinds of world state than World::kMaxSlots\n");
        std::abort();
    }
    return id;
}

void* World::Make(std::size_t id, MakeSlot make) {
    const std::lock_guard lock(m_making);
    if (Slot* s = m_slots[id].load(std::memory_order_acquire))
        return s->value(); // made meanwhile by another thread
    std::unique_ptr<Slot> slot = make();
    Slot* raw = slot.get();
    m_made.push_back(std::move(slot));
    m_slots[id].store(raw, std::memory_order_release);
    return raw->value();
}

World& World::ThreadDefault() {
    thread_local World world;
    return world;
}

} // namespace engine
