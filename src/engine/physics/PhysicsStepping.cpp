#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsBullet.h"
#include "engine/physics/Rigidbody.h"

#include <array>
#include <cstring>

// One physics step: pending moves and moved transforms into the world, Bullet's step, the
// moved bodies back onto their transforms, then the step's contacts.
namespace engine {

using physics_detail::SameBits;
using physics_detail::SameShape;

void PhysicsWorld::PlaceFromTransform(Collider& c, bool force) {
    const Transform& t = c.transform();
    // Untouched since the world last read or wrote it (most colliders, most steps).
    if (!force && c.m_syncedValid && c.m_syncedVersion == t.poseVersion())
        return;
    const Vec3 p = t.position();
    const Quat r = t.rotation();
    const Vec3 s = t.lossyScale();
    if (!force && p == c.m_syncedPosition && r == c.m_syncedRotation && s == c.m_syncedScale) {
        c.m_syncedVersion = t.poseVersion();
        return;
    }
    if (s != c.m_syncedScale) {
        shape::Geometry g;
        c.FillShape(g, s);
        if (!SameShape(g, c.m_geometry)) {
            Rebuild(c);
            return;
        }
    }
    c.m_syncedPosition = p;
    c.m_syncedRotation = r;
    c.m_syncedScale = s;
    c.m_syncedVersion = t.poseVersion();
    c.m_syncedValid = true;
    shape::Place(c.m_geometry, p + r * (c.m_center * s), r);
    SetQueryBox(c);
    // Moves by transform are teleports, for every role: the velocity is left alone.
    c.m_body->setCenterOfMassTransform(bt::From(c.m_geometry.position, r));
    if (c.m_inSimulation && c.m_role == Collider::Role::Static)
        m_bullet->world.updateSingleAabb(c.m_body.get());
}

void PhysicsWorld::SyncTransforms() {
    for (Entry& e : m_entries) {
        Collider& c = *e.collider;
        if (c.gameObject().layer != c.m_layer) {
            c.m_layer = c.gameObject().layer;
            c.m_layerBit = 1u << CollisionMatrix::Index(c.m_layer);
            RemoveFromSimulation(c);
            AddToSimulation(c);
            SetQueryBox(c); // into the new layer's tree
        }
        PlaceFromTransform(c, false);
    }
}

void PhysicsWorld::ApplyPendingMoves() {
    for (Rigidbody* rb : m_rigidbodies) {
        if (rb->m_pendingPosition) {
            rb->transform().SetPosition(*rb->m_pendingPosition);
            rb->m_pendingPosition.reset();
        }
        if (rb->m_pendingRotation) {
            rb->transform().SetRotation(*rb->m_pendingRotation);
            rb->m_pendingRotation.reset();
        }
    }
}

void PhysicsWorld::WriteBack() {
    bool anyFollower = false;
    for (Entry& e : m_entries) {
        Collider& c = *e.collider;
        if (c.m_role == Collider::Role::Follower)
            anyFollower = true;
        if (c.m_role != Collider::Role::Body || c.m_rb->m_kinematic)
            continue;
        const btTransform& xf = c.m_body->getWorldTransform();
        // A body the step left where it was (standing, or engaged) keeps its transform and
        // bounds: nothing to write, nothing to re-place.
        const std::array<float, 12> pose = physics_detail::PoseKey(xf);
        if (c.m_writtenValid && pose == c.m_writtenPose)
            continue;
        Transform& moved = c.m_rb->transform();
        // A body that only moved (units do not turn) keeps the rotations worked out from the
        // same basis last time, as long as its object (a root) still has the one written then.
        const bool turned = !c.m_writtenValid || moved.parent() ||
                            std::memcmp(pose.data(), c.m_writtenPose.data(), 9 * sizeof(float)) != 0 ||
                            !SameBits(moved.localRotation(), c.m_writtenObjectRotation);
        c.m_writtenPose = pose;
        c.m_writtenValid = true;
        if (turned) {
            c.m_writtenShapeRotation = glm::normalize(bt::To(xf.getRotation()));
            c.m_writtenObjectRotation =
                glm::normalize(c.m_writtenShapeRotation * glm::inverse(c.m_bodyOffsetRotation));
        }
        const Quat r = c.m_writtenShapeRotation;
        const Quat objectRotation = c.m_writtenObjectRotation;
        const Vec3 shapePos = bt::To(xf.getOrigin());
        moved.SetPosition(shapePos - objectRotation * c.m_bodyOffsetPosition);
        if (turned)
            moved.SetRotation(objectRotation);
        const Transform& t = c.transform();
        c.m_syncedPosition = t.position();
        c.m_syncedRotation = t.rotation();
        c.m_syncedVersion = t.poseVersion();
        shape::Place(c.m_geometry, shapePos, r);
        SetQueryBox(c);
    }
    if (!anyFollower)
        return;
    // Parts of a moving body follow it at once, so queries see them in place.
    for (Entry& e : m_entries)
        if (e.collider->m_role == Collider::Role::Follower && !e.collider->m_rb->m_kinematic)
            PlaceFromTransform(*e.collider, false);
}

void PhysicsWorld::Simulate(float step) {
    if (step != m_step) {
        m_step = step;
        for (Rigidbody* rb : m_rigidbodies)
            if (rb->m_primary && !rb->m_kinematic)
                ApplyBodyParameters(*rb->m_primary, *rb);
    }
    ApplyPendingMoves();
    SyncTransforms();
    m_bullet->world.stepSimulation(step, 0);
    WriteBack();
    CollectContacts();
}

void PhysicsWorld::OnSimulate(Scene& /*scene*/, float step) {
    if (step > 0.f)
        Simulate(step);
}

void PhysicsWorld::OnContacts(Scene& /*scene*/) {
    Deliver();
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0.f)
        return;
    Simulate(dt);
    Deliver();
}

} // namespace engine
