/*
 * Holds a body's velocities, settings and pending pose, and passes changes on to the Bullet body
 * owned by the primary collider. The velocity getters read that body while it is dynamic and fall
 * back to the stored copies otherwise. Setters store their value first and forward it second, so a
 * value set with no body present is kept. Enabling attaches to the scene's physics world;
 * disabling or destruction detaches.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <btBulletDynamicsCommon.h>

namespace engine {

// A static or kinematic body counts as none here, so velocity reads and writes then touch only the
// stored members.
btRigidBody* Rigidbody::LiveBody() const {
    if (!m_primary || !m_primary->m_body)
        return nullptr;
    btRigidBody* b = m_primary->m_body.get();
    return b->isStaticOrKinematicObject() ? nullptr : b;
}

Rigidbody::~Rigidbody() {
    // m_world stays null until the component is attached, so one that was never enabled has
    // nothing to detach.
    if (m_world)
        m_world->DetachRigidbody(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::For(scene()).AttachRigidbody(*this);
}

void Rigidbody::OnDisable() {
    if (m_world)
        m_world->DetachRigidbody(*this);
    // A body enabled again starts at rest.
    m_velocity = Vec3(0.f);
    m_angularVelocity = Vec3(0.f);
}

Vec3 Rigidbody::ConstrainLinear(Vec3 v) const {
    using RC = RigidbodyConstraints;
    if (HasAny(m_constraints, RC::FreezePositionX))
        v.x = 0.f;
    if (HasAny(m_constraints, RC::FreezePositionY))
        v.y = 0.f;
    if (HasAny(m_constraints, RC::FreezePositionZ))
        v.z = 0.f;
    return v;
}

Vec3 Rigidbody::ConstrainAngular(Vec3 w) const {
    using RC = RigidbodyConstraints;
    if (HasAny(m_constraints, RC::FreezeRotationX))
        w.x = 0.f;
    if (HasAny(m_constraints, RC::FreezeRotationY))
        w.y = 0.f;
    if (HasAny(m_constraints, RC::FreezeRotationZ))
        w.z = 0.f;
    // Measured after the frozen axes are zeroed, so they use up none of the limit. With X frozen
    // and a limit of 7, (6, 8, 0) becomes (0, 8, 0) and then (0, 7, 0).
    const float len = math::Magnitude(w);
    if (len > m_maxAngularVelocity && len > 0.f)
        w *= m_maxAngularVelocity / len;
    return w;
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = LiveBody())
        return bt::To(b->getLinearVelocity());
    return m_velocity;
}

void Rigidbody::SetVelocity(Vec3 v) {
    m_velocity = ConstrainLinear(v);
    if (btRigidBody* b = LiveBody())
        b->setLinearVelocity(bt::From(m_velocity));
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = LiveBody())
        return bt::To(b->getAngularVelocity());
    return m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    m_angularVelocity = ConstrainAngular(w);
    if (btRigidBody* b = LiveBody())
        b->setAngularVelocity(bt::From(m_angularVelocity));
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    m_maxAngularVelocity = std::max(0.f, radiansPerSecond);
    // Setting the current spin again runs it through ConstrainAngular, which cuts it to the new
    // limit at once.
    SetAngularVelocity(angularVelocity());
}

void Rigidbody::MovePosition(Vec3 position) {
    m_pendingPosition = position;
}

void Rigidbody::MoveRotation(Quat rotation) {
    m_pendingRotation = glm::normalize(rotation);
}

Vec3 Rigidbody::position() const {
    return m_pendingPosition ? *m_pendingPosition : transform().position();
}

Quat Rigidbody::rotation() const {
    return m_pendingRotation ? *m_pendingRotation : transform().rotation();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == m_kinematic)
        return;
    // Must run before m_kinematic changes and the world is told: once the body is kinematic
    // LiveBody() returns null, and the getters would report old stored values instead of the last
    // simulated ones.
    if (btRigidBody* b = LiveBody()) {
        m_velocity = bt::To(b->getLinearVelocity());
        m_angularVelocity = bt::To(b->getAngularVelocity());
    }
    m_kinematic = kinematic;
    if (m_world)
        m_world->RigidbodyChanged(*this);
}

// Callers store the new value before this call, because the world reads it from the component
// passed in. Without a live body the value just stays in its member.
void Rigidbody::ApplyParameters() {
    if (m_world && LiveBody())
        m_world->ApplyBodyParameters(*m_primary, *this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    m_useGravity = useGravity;
    ApplyParameters();
}

void Rigidbody::SetMass(float mass) {
    // Bullet treats zero mass as a static body, so zero and negative masses are raised to a tiny
    // positive one.
    m_mass = std::max(mass, 1e-6f);
    ApplyParameters();
}

void Rigidbody::SetDrag(float drag) {
    m_drag = std::max(0.f, drag);
    ApplyParameters();
}

void Rigidbody::SetAngularDrag(float drag) {
    m_angularDrag = std::max(0.f, drag);
    ApplyParameters();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    m_constraints = constraints;
    ApplyParameters();
    // Velocity along a newly frozen axis stops at once.
    SetVelocity(velocity());
    // Reading and writing back is enough, since the setter zeroes frozen axes: with Y rotation
    // frozen, (1, 2, 0) becomes (1, 0, 0).
    SetAngularVelocity(angularVelocity());
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* b = LiveBody();
    // Bullet's waiting state before sleep counts as asleep too. No live body gives false.
    return b && (b->getActivationState() == ISLAND_SLEEPING || b->getActivationState() == WANTS_DEACTIVATION);
}

} // namespace engine
