#pragma once

#include "combat/ITarget.h"
#include "engine/core/Object.h"

#include <cstddef>

// A unit's current target: the ITarget and a reference to the component behind it, so a
// target whose object is destroyed (the earlier tank controller destroys its tanks) reads as
// none instead of dangling. Pooled units are never destroyed; for them IsAlive decides.
class TargetRef {
public:
    TargetRef() = default;
    TargetRef(std::nullptr_t) {}
    TargetRef(ITarget* target, const engine::Object* owner) : m_target(target), m_owner(owner) {}

    ITarget* get() const { return (m_target && m_owner) ? m_target : nullptr; }
    ITarget* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ITarget* other) const { return get() == other; }
    void reset() {
        m_target = nullptr;
        m_owner.reset();
    }

private:
    ITarget* m_target = nullptr;
    engine::Ref<const engine::Object> m_owner;
};
