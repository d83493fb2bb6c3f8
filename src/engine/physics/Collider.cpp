/*
 * Passes enabling, disabling and edits on to the physics world; while m_world is null, edits are
 * only stored, and registration reads them later.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // The world's entry holds a raw pointer to this collider, so it has to go first.
    if (m_world)
        m_world->Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == m_trigger)
        return;
    m_trigger = trigger;
    if (m_world)
        m_world->TriggerChanged(*this);
}

void Collider::SetCenter(Vec3 center) {
    m_center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (m_world)
        m_world->Rebuild(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::For(scene()).Register(*this);
}

void Collider::OnDisable() {
    if (m_world)
        m_world->Unregister(*this);
}

} // namespace engine
