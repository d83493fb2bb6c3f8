#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTable.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

// Owns every scene object and runs the frame:
//   input, start calls, 0..n physics steps (step calls, simulation, contacts), per-frame
//   calls, routines, delayed calls, tweens, after-frame calls, rendering, end-of-frame
//   destruction.
class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // Destroys every object (disable and destruction hooks run) before the subsystems go.
    ~Scene();

    // The scene the current world drives, for code that has no component at hand
    // (singletons).
    static Scene* current() { return World::Current().scene(); }
    // Makes this the scene of the world it was made in.
    void MakeCurrent() { m_world.SetScene(this); }
    // The world current when the scene was made: its frames run in it.
    World& world() const { return m_world; }
    // Unique within the process: tells a scene from an earlier one built at the same address
    // (caches keyed to a scene, such as the singletons').
    std::uint64_t serial() const { return m_serial; }
    // True while the destructor tears the objects down; nothing may be created then.
    bool isShuttingDown() const { return m_shuttingDown; }

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Hooks run now; the object leaves the scene at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    // Active objects only, in creation order, unless includeInactive.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : m_objects) {
            if (!o->IsValid() || (!includeInactive && !o->activeInHierarchy()))
                continue;
            if (T* t = o->GetComponent<T>())
                return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : m_objects)
            if (o->IsValid() && (includeInactive || o->activeInHierarchy()))
                o->GetComponents(out);
        return out;
    }
    GameObject* Find(std::string_view name) const;
    // Every live object (active or not) in creation order; the renderer walks the scene with
    // it each frame without building a list.
    template <class F> void ForEachObject(F&& f) const {
        for (const auto& o : m_objects)
            if (o->IsValid())
                f(static_cast<const GameObject&>(*o));
    }
    size_t objectCount() const { return m_objects.size(); }
    // The slots that name the objects and components; see ObjectTable.
    const ObjectTable& objectTable() const { return *m_table; }

    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    Scheduler& scheduler() { return m_scheduler; }

    // Advances the clock by dt seconds of real time and runs one frame.
    void Frame(float dt);
    void SendPause(bool paused);

    // Safe during a frame: stages loop by index, and entries are unique_ptrs that stay put.
    template <class T, class... Args> T& AddSubsystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        m_subsystems.push_back({std::type_index(typeid(T)), std::move(owned)});
        return ref;
    }
    template <class T> T* GetSubsystem() const {
        for (const auto& s : m_subsystems)
            if (s.type == std::type_index(typeid(T)))
                return static_cast<T*>(s.system.get());
        for (const auto& s : m_subsystems)
            if (auto* t = dynamic_cast<T*>(s.system.get()))
                return t;
        return nullptr;
    }

private:
    friend class Component;
    friend class GameObject;

    // Room for the game's objects and components: some 4400 once assembled, 5600 when a long
    // campaign has grown the pools. Past that the table doubles, and only making objects
    // (which allocates anyway, never a warm fight) can get there; reserved pages that are
    // never touched cost small test scenes nothing.
    static constexpr size_t kReservedSlots = 8192;

    void Register(Component& c);
    void Unregister(Component& c);
    void QueueStart(Component& c) { m_pendingStart.push_back(&c); }
    void RunStarts();
    void RunPhysicsSteps();
    void EndOfFrame();
    void CompactCallLists();

    // The started components of one call list; those that go live meanwhile wait for the
    // next pass.
    template <class F> void ForEachLive(Component::CallKind kind, F&& f) {
        const std::vector<Component*>& list = m_calls[kind].items;
        const size_t n = list.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = list[i]; c && c->m_started)
                f(*c);
    }

    // First, so that it goes last: objects give their slots back as they are destroyed.
    TableRef m_table = TableRef::Make(kReservedSlots);

    static std::uint64_t NextSerial();
    World& m_world = World::Current();
    const std::uint64_t m_serial = NextSerial();
    bool m_shuttingDown = false;

    struct SubsystemEntry {
        std::type_index type;
        std::unique_ptr<Subsystem> system;
    };

    Time m_time;
    Scheduler m_scheduler;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    // Per hook, the live components whose class overrides it, in the order they went live;
    // holes are null until the end of the frame.
    struct CallList {
        std::vector<Component*> items;
        size_t holes = 0;
    };
    std::array<CallList, Component::kCallKinds> m_calls;
    std::vector<Component*> m_pendingStart;
    std::vector<Component*> m_startBatch;
    std::vector<Component*> m_destroyedComponents;
    bool m_destroyedObjects = false;
    std::vector<SubsystemEntry> m_subsystems;
    double m_fixedAccumulatorEnd = 0.0;
};

} // namespace engine
