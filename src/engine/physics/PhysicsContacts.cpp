#include "engine/physics/BulletMath.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsBullet.h"
#include "engine/physics/Rigidbody.h"

// Contacts: read from Bullet's manifolds after each step (one per touching pair, its deepest
// point), tracked into enter/stay/exit events, delivered in collider-id order.
namespace engine {

using physics_detail::Owner;

void PhysicsWorld::CollectContacts() {
    m_contacts.BeginStep();
    btCollisionDispatcher& d = m_bullet->dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0)
            continue;
        Collider* a = Owner(m->getBody0());
        Collider* b = Owner(m->getBody1());
        const bool trigger = a->m_trigger || b->m_trigger;
        int deepest = 0;
        for (int k = 1; k < points; ++k)
            if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance())
                deepest = k;
        const btManifoldPoint& pt = m->getContactPoint(deepest);
        if (trigger) {
            // Kept points may lie slightly apart; a trigger needs a real overlap.
            if (pt.getDistance() > 0.f)
                continue;
        } else {
            // A collision is reported only where a simulated (non-kinematic) body takes part.
            const auto moves = [](const Collider* x) { return x->m_rb && !x->m_rb->m_kinematic; };
            if (!moves(a) && !moves(b))
                continue;
        }
        ContactPair pair;
        pair.trigger = trigger;
        pair.point = (bt::To(pt.getPositionWorldOnA()) + bt::To(pt.getPositionWorldOnB())) * 0.5f;
        const Vec3 towardsA = bt::To(pt.m_normalWorldOnB);
        if (a->m_id < b->m_id) {
            pair.lo = a->m_id;
            pair.hi = b->m_id;
            pair.normal = towardsA;
        } else {
            pair.lo = b->m_id;
            pair.hi = a->m_id;
            pair.normal = -towardsA;
        }
        m_contacts.Add(pair);
    }
    m_contacts.EndStep();
}

void PhysicsWorld::DeliverTo(const ContactEvent& ev, std::uint32_t receiverId, std::uint32_t otherId,
                             Vec3 normal) {
    // The collider's own object, then its rigidbody's object when that is another one. A
    // handler may disable or destroy either side: look both up again before each call.
    for (int pass = 0; pass < 2; ++pass) {
        Collider* receiver = FindCollider(receiverId);
        Collider* other = FindCollider(otherId);
        if (!receiver || !other)
            return;
        GameObject* target = &receiver->gameObject();
        if (pass == 1) {
            if (!receiver->m_rb || &receiver->m_rb->gameObject() == target)
                return;
            target = &receiver->m_rb->gameObject();
        }
        switch (ev.type) {
        case ContactEvent::Type::TriggerEnter:
            target->SendTriggerEnter(*other);
            break;
        case ContactEvent::Type::TriggerStay:
            target->SendTriggerStay(*other);
            break;
        case ContactEvent::Type::TriggerExit:
            target->SendTriggerExit(*other);
            break;
        case ContactEvent::Type::CollisionEnter: {
            Collision col;
            col.collider = other;
            col.rigidbody = other->m_rb;
            col.gameObject = &other->gameObject();
            col.transform = other->m_rb ? &other->m_rb->transform() : &other->transform();
            col.point = ev.pair.point;
            col.normal = normal;
            target->SendCollisionEnter(col);
            break;
        }
        }
    }
}

void PhysicsWorld::Deliver() {
    for (const ContactEvent& ev : m_contacts.events()) {
        DeliverTo(ev, ev.pair.lo, ev.pair.hi, ev.pair.normal);
        DeliverTo(ev, ev.pair.hi, ev.pair.lo, -ev.pair.normal);
    }
}

} // namespace engine
