#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

namespace engine {

class GameObject;
class Scene;
class Transform;
class Time;
class Collider;
struct Collision;

// A piece of behaviour on a scene object. The scene calls the lifecycle hooks:
//   OnCreate      once, when added to an active object (or when the object first becomes active)
//   OnEnable      whenever it becomes enabled in an active hierarchy
//   OnStart       once, just before its first per-frame call
//   OnUpdate      every frame;  OnLateUpdate after all per-frame work
//   OnPhysicsStep every fixed physics step, before the simulation
//   OnTrigger*/OnCollisionEnter  contacts, after the simulation step
//   OnPause       application paused (true) or resumed (false)
//   OnDisable / OnDestroy
// The per-frame and per-step hooks are called only on components whose class overrides them
// (told apart when the component is added), so a scene full of renderers and colliders does
// not pay a call per object for nothing.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    Scene& scene() const;
    const Time& time() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and its creation has run.
    bool isActiveAndEnabled() const { return m_live; }
    bool started() const { return m_started; }

    // Defined in GameObject.h.
    template <class T> T* GetComponent() const;

    // Routines stop when this component is disabled or destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Delayed and repeating calls, named so they can be cancelled by name. They survive
    // disabling (as a timer would) and die with the component.
    void Invoke(std::string_view name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string_view name, float firstDelay, float interval, std::function<void()> fn);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;

    // The scene's call lists: which hooks a component's class overrides.
    enum CallKind : std::uint8_t { kPhysicsStepCall, kUpdateCall, kLateUpdateCall, kCallKinds };
    static constexpr std::uint8_t kAllCalls = (1u << kCallKinds) - 1;
    // A class inherits a hook when naming it through the class still names Component's own;
    // an override, public or not, makes the hook called (one this class cannot even name,
    // being private or protected in T, counts as an override).
    template <class T> static constexpr std::uint8_t CallsOf() {
        std::uint8_t calls = 0;
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>;
                      })
            calls |= 1u << kPhysicsStepCall;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>; })
            calls |= 1u << kUpdateCall;
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
                      })
            calls |= 1u << kLateUpdateCall;
        return calls;
    }

    void Create();
    void GoLive();
    void GoDead();

    GameObject* m_gameObject = nullptr;
    // Index in each of the scene's call lists while live (-1: not in it).
    std::array<int, kCallKinds> m_callIndex{-1, -1, -1};
    std::uint8_t m_calls = kAllCalls;
    bool m_enabled = true;
    bool m_created = false;
    bool m_live = false;
    bool m_started = false;
    bool m_startPending = false;
};

} // namespace engine
