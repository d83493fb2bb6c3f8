#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Object;

// The slots of one scene's objects and components. An object is named by its slot and the
// slot's generation when it took it; the generation moves on when the object goes, so a name
// held past its object, or past the next object in the same slot, resolves to nothing.
//
// The table is counted (see TableRef): the scene holds it, and so does every name, so that a
// name kept past its scene (a cache in a singleton, a channel's listener, a test) still reads
// memory that exists. A table and the names into it belong to the thread that runs the
// scene, like the scene itself: the count is not atomic.
class ObjectTable {
public:
    explicit ObjectTable(std::size_t reserve) { m_slots.reserve(reserve); }
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    Object* Resolve(std::uint32_t slot, std::uint32_t generation) const {
        const Slot& s = m_slots[slot];
        return s.generation == generation ? s.object : nullptr;
    }

    // A free slot for `object`, reused before the table grows; returns the slot, whose
    // generation() is the object's.
    std::uint32_t Adopt(Object& object);
    // The object is gone: its names stop resolving and the slot is free again.
    void Release(std::uint32_t slot);
    std::uint32_t generation(std::uint32_t slot) const { return m_slots[slot].generation; }

    std::size_t capacity() const { return m_slots.capacity(); }
    // Slots in use.
    std::size_t liveCount() const { return m_slots.size() - m_freeCount; }

private:
    friend class TableRef;
    static constexpr std::uint32_t kNoSlot = ~std::uint32_t(0);

    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t nextFree = kNoSlot;
    };

    std::vector<Slot> m_slots;
    std::uint32_t m_freeHead = kNoSlot; // last released first: a free list threaded through the slots
    std::size_t m_freeCount = 0;
    std::uint32_t m_holders = 0;
};

// A counted hold on a table; the last one to go frees it.
class TableRef {
public:
    TableRef() = default;
    explicit TableRef(ObjectTable* table) : m_table(table) {
        if (m_table)
            ++m_table->m_holders;
    }
    TableRef(const TableRef& other) : TableRef(other.m_table) {}
    TableRef(TableRef&& other) noexcept : m_table(std::exchange(other.m_table, nullptr)) {}
    TableRef& operator=(TableRef other) noexcept {
        std::swap(m_table, other.m_table);
        return *this;
    }
    // The holder itself is the table's owner, so it news and deletes it.
    ~TableRef() {
        if (m_table && --m_table->m_holders == 0)
            delete m_table;
    }
    static TableRef Make(std::size_t reserve) { return TableRef(new ObjectTable(reserve)); }

    ObjectTable* get() const { return m_table; }
    ObjectTable& operator*() const { return *m_table; }
    ObjectTable* operator->() const { return m_table; }

private:
    ObjectTable* m_table = nullptr;
};

} // namespace engine
