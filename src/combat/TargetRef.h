#pragma once

#include "combat/ITarget.h"
#include "engine/core/Object.h"

#include <memory>

// A unit's current target: the ITarget and the lifetime of the component behind it, so a
// target whose object is destroyed (the earlier tank controller destroys its tanks) reads as
// none instead of dangling. Pooled units are never destroyed; for them IsAlive decides.
class TargetRef {
public:
    TargetRef() = default;
    TargetRef(std::nullptr_t) {}
    TargetRef(ITarget* target, const engine::Object* owner)
        : m_target(target), m_owner(owner), m_life(owner ? owner->lifetime() : nullptr) {}

    ITarget* get() const {
        return (m_target && m_life && m_life->alive && m_owner->IsValid()) ? m_target : nullptr;
    }
    ITarget* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ITarget* other) const { return get() == other; }
    void reset() {
        m_target = nullptr;
        m_owner = nullptr;
        m_life.reset();
    }

private:
    ITarget* m_target = nullptr;
    const engine::Object* m_owner = nullptr;
    std::shared_ptr<engine::Lifetime> m_life;
};
