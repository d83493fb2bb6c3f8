/*
 * Takes a collider out of Bullet, works out its place from the current transforms and rigidbodies,
 * and puts it back; registering, rebuilding, attaching and detaching all lead to that one pass,
 * Configure. The collider keeps its Bullet shape and body between passes, while the rigidbody
 * keeps the settings and a cached velocity. A rigidbody's m_primary is the one collider whose
 * Bullet body carries it; the first collider configured while it is empty claims it, so the order
 * of calls matters. A pass writes the cached velocity into the body, so the live one has to be
 * saved beforehand.
 */
#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsBullet.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Registration of colliders and rigidbodies, and how each collider enters the simulation:
// its role (static, body, follower), shape, pose and Bullet parameters.
namespace engine {
namespace {

using physics_detail::FilterBits;
using physics_detail::GoingAway;
using physics_detail::SameShape;

// Drag is "lose drag·dt of the velocity per step"; Bullet damps by (1 − d)^dt.
float BulletDamping(float drag, float dt) {
    if (drag <= 0.f || dt <= 0.f)
        return 0.f;
    // With drag 2 and dt 0.02, keep is 0.96 and the result 1 − 0.96^50, about 0.87; Bullet's (1 −
    // 0.87)^0.02 then gives 0.96 back. Once drag·dt reaches 1, keep is 0 and the damping 1, which
    // stops the body in one step.
    const float keep = std::clamp(1.f - drag * dt, 0.f, 1.f);
    return std::clamp(1.f - std::pow(keep, 1.f / dt), 0.f, 1.f);
}

std::unique_ptr<btCollisionShape> MakeShape(const shape::Geometry& g) {
    // Bullet misbehaves with zero-sized shapes.
    constexpr float kMin = 1e-4f;
    switch (g.kind) {
    case shape::Geometry::Kind::Box: {
        const Vec3 h = glm::max(g.halfExtents, Vec3(kMin));
        auto box = std::make_unique<btBoxShape>(bt::From(h));
        // The margin lies inside a box; keep it below its thinnest side.
        box->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
        return box;
    }
    case shape::Geometry::Kind::Sphere:
        return std::make_unique<btSphereShape>(std::max(g.radius, kMin));
    case shape::Geometry::Kind::Capsule: {
        const float r = std::max(g.radius, kMin);
        // Bullet's capsule height runs between the cap centres, without the caps: halfSegment 0.5
        // and radius 0.5 give h = 1 for a capsule 2 long.
        const float h = 2.f * g.halfSegment;
        if (g.axis == 0)
            return std::make_unique<btCapsuleShapeX>(r, h);
        if (g.axis == 2)
            return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    }
    return nullptr;
}

} // namespace

PhysicsWorld::Entry* PhysicsWorld::FindEntry(std::uint32_t id) {
    // Relies on m_entries being sorted by id. The returned pointer goes into that array, so it
    // holds only until the next insertion or removal.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                               [](const Entry& e, std::uint32_t v) { return e.id < v; });
    return (it != m_entries.end() && it->id == id) ? &*it : nullptr;
}

Collider* PhysicsWorld::FindCollider(std::uint32_t id) {
    Entry* e = FindEntry(id);
    return e ? e->collider : nullptr;
}

Rigidbody* PhysicsWorld::FindRigidbodyFor(const Collider& c) const {
    // Starts at the collider's own object and climbs, so the nearest rigidbody wins. One that is
    // not attached to this world is passed over, which is how DetachRigidbody gets its colliders
    // assigned elsewhere.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (const auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->m_world == this)
                return rb;
    return nullptr;
}

void PhysicsWorld::Register(Collider& c) {
    if (c.m_world)
        return;
    c.m_world = this;
    // The id survives Unregister, so a collider enabled again may belong in the middle of the
    // list; hence the sorted insertion instead of an append.
    if (c.m_id == 0)
        c.m_id = ++m_nextId;
    Entry e;
    e.id = c.m_id;
    e.collider = &c;
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), c.m_id,
                               [](const Entry& x, std::uint32_t v) { return x.id < v; });
    m_entries.insert(it, e);
    Configure(c);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.m_world != this)
        return;
    RemoveFromSimulation(c);
    DropQueryBox(c);
    if (Entry* e = FindEntry(c.m_id))
        m_entries.erase(m_entries.begin() + (e - m_entries.data()));
    m_contacts.Forget(c.m_id);
    Rigidbody* rb = c.m_rb;
    const bool wasBody = rb && rb->m_primary == &c;
    // The Bullet body still exists after leaving the simulation, so its velocity can be read here;
    // the collider that takes over starts from it.
    if (wasBody)
        SaveVelocity(c, *rb);
    c.m_world = nullptr;
    c.m_rb = nullptr;
    c.m_role = Collider::Role::Static;
    if (!wasBody)
        return;
    // Must be empty before Configure runs on the successor, or that one would become a follower
    // again.
    rb->m_primary = nullptr;
    // A body being deactivated with its object takes no new carrier: it leaves next.
    if (m_shuttingDown || GoingAway(rb->transform()))
        return;
    // Another of its colliders takes over the body, one on its own object first.
    Collider* next = nullptr;
    // Entries are in id order, so among equal candidates the lowest id takes over.
    for (Entry& other : m_entries) {
        Collider* o = other.collider;
        if (o->m_rb != rb)
            continue;
        if (&o->gameObject() == &rb->gameObject()) {
            next = o;
            break;
        }
        if (!next)
            next = o;
    }
    if (next)
        Configure(*next);
}

void PhysicsWorld::Rebuild(Collider& c) {
    if (c.m_world != this)
        return;
    // Configure loads the cached velocity into the body; without this a moving body would fall
    // back to an older one.
    if (c.m_rb && c.m_rb->m_primary == &c)
        SaveVelocity(c, *c.m_rb);
    Configure(c);
}

void PhysicsWorld::SaveVelocity(const Collider& c, Rigidbody& rb) {
    // Only a body that is simulated right now holds the truth; otherwise the cache does.
    if (c.m_body && !c.m_body->isStaticOrKinematicObject()) {
        rb.m_velocity = bt::To(c.m_body->getLinearVelocity());
        rb.m_angularVelocity = bt::To(c.m_body->getAngularVelocity());
    }
}

void PhysicsWorld::TriggerChanged(Collider& c) {
    // Needs the Bullet body that Configure creates. With the flag set Bullet still finds contacts
    // but does not push the bodies apart, so no rebuild is needed.
    int flags = c.m_body->getCollisionFlags();
    flags = c.m_trigger ? (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                        : (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    c.m_body->setCollisionFlags(flags);
}

void PhysicsWorld::Configure(Collider& c) {
    // Has to come first: Bullet takes the filter bits and the static or moving kind when a body is
    // added, and the shape may be replaced below while the body still points to the old one.
    RemoveFromSimulation(c);
    Rigidbody* rb = FindRigidbodyFor(c);
    // The collider now belongs to another rigidbody or none, so the former one must not go on
    // naming it as its carrier.
    if (c.m_rb && c.m_rb != rb && c.m_rb->m_primary == &c)
        c.m_rb->m_primary = nullptr;
    c.m_rb = rb;
    if (!rb)
        c.m_role = Collider::Role::Static;
    else if (!rb->m_primary || rb->m_primary == &c) {
        c.m_role = Collider::Role::Body;
        rb->m_primary = &c;
    } else
        c.m_role = Collider::Role::Follower;
    c.m_layer = c.gameObject().layer;

    const Transform& t = c.transform();
    const Vec3 p = t.position();
    const Quat r = t.rotation();
    const Vec3 s = t.lossyScale();
    shape::Geometry g;
    c.FillShape(g, s);
    // Only kind and sizes are compared, so a collider that merely moved keeps its Bullet shape.
    if (!c.m_shape || !SameShape(g, c.m_geometry))
        c.m_shape = MakeShape(g);
    // The centre is scaled, then rotated, then moved: centre (0,1,0) at scale 2, unrotated, on an
    // object at (3,0,0) puts the shape at (3,2,0).
    shape::Place(g, p + r * (c.m_center * s), r);
    c.m_geometry = g;
    if (c.m_role == Collider::Role::Body) {
        // Where the shape sits on the rigidbody's object, to move that object after a step.
        if (&rb->gameObject() == &c.gameObject()) {
            c.m_bodyOffsetPosition = c.m_center * s;
            c.m_bodyOffsetRotation = math::Identity();
        } else {
            // The offset is in the rigidbody object's rotated but unscaled frame: a body at
            // (1,0,0) without rotation and a shape at (1,2,0) give (0,2,0).
            const Quat inv = glm::inverse(rb->transform().rotation());
            c.m_bodyOffsetPosition = inv * (g.position - rb->transform().position());
            c.m_bodyOffsetRotation = glm::normalize(inv * r);
        }
    }
    c.m_syncedPosition = p;
    c.m_syncedRotation = r;
    c.m_syncedScale = s;
    c.m_syncedVersion = t.poseVersion();
    c.m_syncedValid = true;
    // The body is about to be placed from the transform, so the pose last written back no longer
    // describes it.
    c.m_writtenValid = false;

    if (!c.m_body) {
        c.m_body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0.f, nullptr, c.m_shape.get()));
        // Owner() casts this pointer back to the collider; the pair filter and the bounds refresh
        // depend on it.
        c.m_body->setUserPointer(&c);
    }
    btRigidBody& b = *c.m_body;
    b.setCollisionShape(c.m_shape.get());
    b.clearForces();
    // The body is reused between roles, so the flags of its previous role are cleared before the
    // new ones are set.
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (c.m_trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const bool dynamic = c.m_role == Collider::Role::Body && !rb->m_kinematic;
    if (dynamic) {
        ApplyBodyParameters(c, *rb);
        b.setCollisionFlags(flags);
    } else {
        b.setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
        b.setLinearFactor(btVector3(1.f, 1.f, 1.f));
        b.setAngularFactor(btVector3(1.f, 1.f, 1.f));
        flags |= c.m_role == Collider::Role::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                    : btCollisionObject::CF_KINEMATIC_OBJECT;
        // Comes after setMassProps, which marks a body of zero mass as static; in the other order
        // a follower would end up both static and kinematic.
        b.setCollisionFlags(flags);
    }
    b.setCenterOfMassTransform(bt::From(g.position, g.rotation));
    if (dynamic) {
        b.setLinearVelocity(bt::From(rb->ConstrainLinear(rb->m_velocity)));
        b.setAngularVelocity(bt::From(rb->ConstrainAngular(rb->m_angularVelocity)));
    } else {
        // A kinematic body's cached velocity stays in the rigidbody, ready for when it is
        // simulated again.
        b.setLinearVelocity(btVector3(0.f, 0.f, 0.f));
        b.setAngularVelocity(btVector3(0.f, 0.f, 0.f));
    }
    // setCenterOfMassTransform copied the velocities from before this pass into the interpolation
    // state. Unless they match the new ones, InterpolationMatches fails and a resting body is not
    // skipped.
    b.setInterpolationLinearVelocity(b.getLinearVelocity());
    b.setInterpolationAngularVelocity(b.getAngularVelocity());

    c.m_layerBit = 1u << CollisionMatrix::Index(c.m_layer);
    // Done whether or not the collider is simulated, so queries also find those that
    // AddToSimulation leaves out.
    SetQueryBox(c);
    AddToSimulation(c);
}

void PhysicsWorld::ApplyBodyParameters(Collider& c, Rigidbody& rb) {
    btRigidBody& b = *c.m_body;
    // Bullet reads a mass of zero as immovable, so a dynamic body keeps at least a tiny one.
    const float mass = std::max(rb.m_mass, 1e-6f);
    btVector3 inertia(0.f, 0.f, 0.f);
    c.m_shape->calculateLocalInertia(mass, inertia);
    b.setMassProps(mass, inertia);
    using RC = RigidbodyConstraints;
    // A factor of 0 cancels motion on a frozen axis, 1 leaves it alone.
    const auto free = [&](RC bit) { return HasAny(rb.m_constraints, bit) ? 0.f : 1.f; };
    b.setLinearFactor(
        btVector3(free(RC::FreezePositionX), free(RC::FreezePositionY), free(RC::FreezePositionZ)));
    b.setAngularFactor(
        btVector3(free(RC::FreezeRotationX), free(RC::FreezeRotationY), free(RC::FreezeRotationZ)));
    // The converted values are right only for the current m_step.
    b.setDamping(BulletDamping(rb.m_drag, m_step), BulletDamping(rb.m_angularDrag, m_step));
    // No gyroscopic term: game bodies are driven, not spun, and it costs time every step.
    b.setFlags(rb.m_useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    // Needs the mass set above, because Bullet stores gravity as a force. The flag keeps
    // addRigidBody from putting the world's gravity back on a body that wants none.
    b.setGravity(rb.m_useGravity ? bt::From(m_settings.gravity) : btVector3(0.f, 0.f, 0.f));
    b.updateInertiaTensor();
}

void PhysicsWorld::AddToSimulation(Collider& c) {
    if (c.m_inSimulation)
        return;
    const std::uint32_t row = m_matrix.Row(c.m_layer);
    const bool dynamic = c.m_role == Collider::Role::Body && !c.m_rb->m_kinematic;
    // A collider that can touch nothing is left to the queries, unless it has to move.
    if (row == 0 && !dynamic)
        return;
    // Layer 3 gives group 8, with its matrix row as the mask. Layer 31 turns negative as an int,
    // but the filter only tests bits.
    m_bullet->world.addRigidBody(c.m_body.get(), FilterBits(1u << CollisionMatrix::Index(c.m_layer)),
                                 FilterBits(row));
    c.m_inSimulation = true;
    c.m_boundsValid = false; // a new proxy, whatever its address
    ++m_simulationEntries;
    // Bodies and followers never fall asleep, so updateAabbs refreshes their bounds on each step
    // although the forced refresh is off.
    if (c.m_role != Collider::Role::Static)
        c.m_body->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::RemoveFromSimulation(Collider& c) {
    if (!c.m_inSimulation)
        return;
    // Only Bullet's world lets go of the body; the collider still owns it, and the next Configure
    // reuses it.
    m_bullet->world.removeRigidBody(c.m_body.get());
    c.m_inSimulation = false;
}

void PhysicsWorld::AttachRigidbody(Rigidbody& rb) {
    if (rb.m_world)
        return;
    // Set before the passes below, since FindRigidbodyFor accepts only rigidbodies attached to
    // this world.
    rb.m_world = this;
    rb.m_primary = nullptr;
    m_rigidbodies.push_back(&rb);
    // Its own object's colliders first, so that one of them carries the body.
    for (int pass = 0; pass < 2; ++pass)
        for (Entry& e : m_entries) {
            Collider& c = *e.collider;
            const bool own = &c.gameObject() == &rb.gameObject();
            // Pass 0 takes the object's own colliders, pass 1 those further down. A child with a
            // nearer rigidbody is rebuilt too but stays with that one. Rebuild also saves the
            // velocity of an ancestor's body whose carrier is taken over here.
            if ((pass == 0) == own && c.transform().IsChildOf(rb.transform()))
                Rebuild(c);
        }
}

void PhysicsWorld::DetachRigidbody(Rigidbody& rb) {
    if (rb.m_world != this)
        return;
    // Cleared before the loop, so that Configure cannot find this rigidbody again and settles on
    // one further up, or on static.
    rb.m_world = nullptr;
    rb.m_primary = nullptr;
    std::erase(m_rigidbodies, &rb);
    for (Entry& e : m_entries) {
        Collider& c = *e.collider;
        if (c.m_rb != &rb)
            continue;
        c.m_rb = nullptr;
        // A collider whose object is being deactivated with the body (a unit going back to
        // the pool) leaves the world next; it is not re-entered as a static one first, which
        // would build a broadphase proxy only to drop it again.
        if (m_shuttingDown || GoingAway(c.transform())) {
            RemoveFromSimulation(c);
            c.m_role = Collider::Role::Static;
        } else
            Configure(c);
    }
}

void PhysicsWorld::RigidbodyChanged(Rigidbody& rb) {
    if (rb.m_world != this)
        return;
    // The carrier goes first, through Rebuild: its Bullet flags still tell how it was simulated
    // until now, so a body just made kinematic has its last velocity saved before Configure zeroes
    // it. Followers have no velocity to save.
    if (Collider* p = rb.m_primary)
        Rebuild(*p);
    for (Entry& e : m_entries)
        if (e.collider->m_rb == &rb && e.collider != rb.m_primary)
            Configure(*e.collider);
}

} // namespace engine
