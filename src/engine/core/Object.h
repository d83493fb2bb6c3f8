#pragma once

#include <memory>
#include <string>

namespace engine {

// Shared flag that outlives the object it describes, so references held elsewhere can
// tell a destroyed object from a live one without touching freed memory.
struct Lifetime {
    bool alive = true;
};

// Base of everything the scene owns (objects and components).
class Object {
public:
    Object() : m_life(std::make_shared<Lifetime>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { m_life->alive = false; }

    // False from the moment Destroy() was called on it (or on its object). Not named
    // IsAlive: game classes use that for "has health left".
    bool IsValid() const { return m_life->alive && !m_destroyRequested; }
    const std::shared_ptr<Lifetime>& lifetime() const { return m_life; }

protected:
    friend class Scene;
    friend class GameObject;
    bool m_destroyRequested = false;

private:
    std::shared_ptr<Lifetime> m_life;
};

// A weak reference to a scene object or component: reads as null once the target is
// destroyed, so a stale pointer is never handed out.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_ptr(target), m_life(target ? target->lifetime() : nullptr) {}

    // Asks Object::IsValid by name: a target type may have an IsValid of its own that must
    // not change what the reference reads.
    T* get() const {
        return (m_ptr && m_life->alive && static_cast<const Object*>(m_ptr)->IsValid()) ? m_ptr : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() {
        m_ptr = nullptr;
        m_life.reset();
    }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<Lifetime> m_life;
};

} // namespace engine
