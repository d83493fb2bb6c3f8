#pragma once

#include "engine/core/ObjectTable.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class Object;

// The name of one scene object or component: its scene's table, its slot and the slot's
// generation. It resolves while the object exists, which is up to the end of the frame in
// which it was destroyed; Ref below also stops at Destroy(). Safe to keep past the object and
// past its scene.
class ObjectId {
public:
    ObjectId() = default;

    Object* Resolve() const { return m_table.get() ? m_table->Resolve(m_slot, m_generation) : nullptr; }
    bool Exists() const { return Resolve() != nullptr; }
    // False for the empty id and for an object that never joined a scene.
    bool named() const { return m_table.get() != nullptr; }
    std::uint32_t slot() const { return m_slot; }
    std::uint32_t generation() const { return m_generation; }
    void reset() { *this = ObjectId(); }

private:
    friend class Object;
    ObjectId(ObjectTable* table, std::uint32_t slot, std::uint32_t generation)
        : m_table(table), m_slot(slot), m_generation(generation) {}

    TableRef m_table;
    std::uint32_t m_slot = 0;
    std::uint32_t m_generation = 0;
};

// Base of everything the scene owns (objects and components). Each takes a slot in its
// scene's table when it joins the scene (a component when it is added to its object) and
// gives it back when its memory goes.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        if (m_table)
            m_table->Release(m_slot);
    }

    // False from the moment Destroy() was called on it (or on its object). Not named
    // IsAlive: game classes use that for "has health left".
    bool IsValid() const { return !m_destroyRequested; }
    // Empty until the object has joined a scene.
    ObjectId id() const { return m_table ? ObjectId(m_table, m_slot, m_generation) : ObjectId(); }

protected:
    friend class Scene;
    friend class GameObject;
    bool m_destroyRequested = false;

private:
    void Join(ObjectTable& table) {
        m_table = &table;
        m_slot = table.Adopt(*this);
        m_generation = table.generation(m_slot);
    }

    // The scene's table, which outlives every object of the scene.
    ObjectTable* m_table = nullptr;
    std::uint32_t m_slot = 0;
    std::uint32_t m_generation = 0;
};

// A weak reference to a scene object or component: reads as null once the target is
// destroyed (from Destroy() on), so a stale pointer is never handed out.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target)
            m_id = static_cast<const Object*>(target)->id();
    }

    // Asks Object::IsValid by name: a target type may have an IsValid of its own that must
    // not change what the reference reads. The slot holds the very object the reference was
    // made from, so the cast back to T is exact.
    T* get() const {
        Object* o = m_id.Resolve();
        return o && o->Object::IsValid() ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { m_id.reset(); }

private:
    ObjectId m_id;
};

} // namespace engine
