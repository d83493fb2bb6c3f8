#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace engine {

class Scene;

// Everything one run of the game keeps beyond its objects: the random generator, the scene
// being driven, and one slot per kind of run-scoped state (the data folder, the progress
// record, the camera list, the singletons' caches, ...), each defined beside the code that
// uses it. Several worlds can live in one process; each thread runs one at a time, the one a
// WorldScope made current there. A thread that sets none runs in a world of its own, made
// at its first use, so single-game programs need not know about worlds at all.
//
// Finding a slot is safe from any thread (a helper thread working for the world, such as
// the simulated ads network's, may ask for the log switch); what a slot holds is the
// business of the code that defines it.
class World {
public:
    // Kinds of state the process may define; ids are handed out at first use.
    static constexpr std::size_t kMaxSlots = 512;

    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // Slots go in the reverse order of their making: later state may still use earlier.
    ~World();

    // The calling thread's world.
    static World& Current() {
        World* w = t_current;
        return w ? *w : ThreadDefault();
    }

    std::mt19937& random() { return m_random; }
    const std::mt19937& random() const { return m_random; }
    Scene* scene() const { return m_scene; }
    void SetScene(Scene* scene) { m_scene = scene; }

    // This world's state of type T, made (value-initialised) at the first request. It stays
    // where it is for the world's lifetime.
    template <class T> T& Get() {
        const std::size_t id = SlotId<T>();
        if (Slot* s = m_slots[id].load(std::memory_order_acquire))
            return *static_cast<T*>(s->value());
        return *static_cast<T*>(Make(id, [] { return std::unique_ptr<Slot>(new Holder<T>()); }));
    }
    // Null while nothing has asked for it.
    template <class T> T* Find() const {
        Slot* s = m_slots[SlotId<T>()].load(std::memory_order_acquire);
        return s ? static_cast<T*>(s->value()) : nullptr;
    }

private:
    friend class WorldScope;

    struct Slot {
        virtual ~Slot() = default;
        virtual void* value() = 0;
    };
    template <class T> struct Holder final : Slot {
        T held{};
        void* value() override { return &held; }
    };

    static std::size_t NextSlotId();
    // One number per type for the whole process, fixed at its first use.
    template <class T> static std::size_t SlotId() {
        static const std::size_t id = NextSlotId();
        return id;
    }
    using MakeSlot = std::unique_ptr<Slot> (*)();
    void* Make(std::size_t id, MakeSlot make);
    static World& ThreadDefault();

    static thread_local World* t_current;

    std::mt19937 m_random{0x51f7u};
    Scene* m_scene = nullptr;
    std::array<std::atomic<Slot*>, kMaxSlots> m_slots{}; // indexed by SlotId; owned via m_made
    std::recursive_mutex m_making;                       // a slot's constructor may ask for another
    std::vector<std::unique_ptr<Slot>> m_made;           // in the order they were made
};

// Makes a world the calling thread's for its lifetime, then puts back the one before.
class WorldScope {
public:
    explicit WorldScope(World& world) : m_previous(World::t_current) { World::t_current = &world; }
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;
    ~WorldScope() { World::t_current = m_previous; }

private:
    World* m_previous;
};

} // namespace engine
