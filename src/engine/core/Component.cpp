/*
 * Moves a component between live and not live, and hands its routines and timers to the scene's
 * scheduler. GameObject calls Create() and then GoLive() or GoDead() as the active state changes,
 * and SetEnabled() uses the same two once creation has run. The component must be attached first,
 * because the scene is reached through m_gameObject.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform& Component::transform() const {
    return m_gameObject->transform();
}
Scene& Component::scene() const {
    return m_gameObject->scene();
}
const Time& Component::time() const {
    return scene().time();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Before creation only the flag is stored; GameObject reads it when it creates the component.
    if (!m_created || !IsValid())
        return;
    if (enabled && m_gameObject->activeInHierarchy())
        GoLive();
    else if (!enabled && m_live)
        GoDead();
}

void Component::Create() {
    m_created = true;
    OnCreate();
}

void Component::GoLive() {
    if (m_live)
        return;
    m_live = true;
    scene().Register(*this);
    // A component that is already queued or started is not queued again when it goes live once
    // more.
    if (!m_started && !m_startPending) {
        m_startPending = true;
        scene().QueueStart(*this);
    }
    OnEnable();
}

void Component::GoDead() {
    if (!m_live)
        return;
    // Cleared before OnDisable, so a routine started from that hook is dropped.
    m_live = false;
    scene().Unregister(*this);
    scene().scheduler().StopAll(*this);
    OnDisable();
}

RoutineId Component::StartRoutine(Routine routine) {
    // A routine cannot run on a component that is not live; it is dropped.
    if (!m_live)
        return 0;
    return scene().scheduler().Start(*this, std::move(routine), scene().time());
}

void Component::StopRoutine(RoutineId id) {
    scene().scheduler().Stop(id);
}
void Component::StopAllRoutines() {
    scene().scheduler().StopAll(*this);
}

void Component::Invoke(std::string_view name, float delay, std::function<void()> fn) {
    scene().scheduler().Invoke(*this, name, delay, -1.f, std::move(fn), scene().time());
}

void Component::InvokeRepeating(std::string_view name, float firstDelay, float interval,
                                std::function<void()> fn) {
    // Invoke() passes -1 for a single call, so a negative interval is raised to 0 to stay distinct
    // from it.
    scene().scheduler().Invoke(*this, name, firstDelay, interval < 0.f ? 0.f : interval, std::move(fn),
                               scene().time());
}

void Component::CancelInvoke() {
    scene().scheduler().CancelInvoke(*this);
}
void Component::CancelInvoke(std::string_view name) {
    scene().scheduler().CancelInvoke(*this, name);
}
bool Component::IsInvoking(std::string_view name) const {
    return scene().scheduler().IsInvoking(*this, name);
}

} // namespace engine
