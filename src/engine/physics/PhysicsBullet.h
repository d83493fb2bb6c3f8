#pragma once

// What the physics world's source files share: its Bullet objects and a few helpers. Only
// those files include this.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <vector>

namespace engine::physics_detail {

inline Collider* Owner(const btCollisionObject* o) {
    return static_cast<Collider*>(o->getUserPointer());
}

// The object or one of its ancestors is inactive: the disable calls of its components are
// on the way (a deactivation in progress reaches children after their parent).
inline bool GoingAway(const Transform& object) {
    for (const Transform* t = &object; t; t = t->parent())
        if (!t->gameObject().activeInHierarchy())
            return true;
    return false;
}

inline bool SameShape(const shape::Geometry& a, const shape::Geometry& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.halfSegment == b.halfSegment && a.axis == b.axis;
}

inline int FilterBits(std::uint32_t bits) {
    return static_cast<int>(bits);
}

} // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Bullet {
    // Layers first (as the groups and masks say), then never parts of the same rigidbody.
    struct Filter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            const Collider* a = physics_detail::Owner(static_cast<btCollisionObject*>(p0->m_clientObject));
            const Collider* b = physics_detail::Owner(static_cast<btCollisionObject*>(p1->m_clientObject));
            return !(a->attachedRigidbody() && a->attachedRigidbody() == b->attachedRigidbody());
        }
    };

    // The solver's work arrays grow to the largest step seen and keep that capacity; sized up
    // front, a fight with more touching pairs than any before it does not allocate either.
    struct Solver final : btSequentialImpulseConstraintSolver {
        explicit Solver(size_t colliders) {
            const int bodies = int(colliders);
            const int contacts = int(colliders) * 4;
            m_tmpSolverBodyPool.reserve(bodies + 1);
            m_tmpSolverContactConstraintPool.reserve(contacts);
            m_tmpSolverNonContactConstraintPool.reserve(bodies);
            m_tmpSolverContactFrictionConstraintPool.reserve(2 * contacts);
            m_tmpSolverContactRollingFrictionConstraintPool.reserve(contacts);
            m_orderTmpConstraintPool.reserve(contacts);
            m_orderNonContactConstraintPool.reserve(bodies);
            m_orderFrictionConstraintPool.reserve(2 * contacts);
            m_tmpConstraintSizesPool.reserve(bodies);
        }
    };

    explicit Bullet(size_t colliders) : solver(colliders) {
        queryStack.reserve(256);
        queryFound.reserve(colliders);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Static colliders get their bounds refreshed when they move, not every step.
        world.setForceUpdateAllAabbs(false);
        // No continuous collision: a body's bounds cover where it is, not also where its
        // velocity would take it (a second bounds computation per body and step).
        world.getDispatchInfo().m_useContinuous = false;
    }

    // Every registered collider's query bounds, static or moving, simulated or not: the
    // queries walk this tree instead of every collider. Its leaves are fattened, so a body
    // that moves a little stays in its leaf; moving one out reuses the tree's spare node.
    btDbvt queryTree;
    // Scratch of the queries (never shrunk, so a warm world does not allocate).
    std::vector<const btDbvtNode*> queryStack;
    std::vector<Collider*> queryFound;

    // No swept (predictive) contacts: game bodies move a few centimetres per step and
    // projectiles find their hits with line casts of their own, so nothing needs contacts
    // ahead of the step; predicting every body's motion for them cost a third of the
    // integration. Continuous collision stays off (no body sets a motion threshold).
    struct World final : btDiscreteDynamicsWorld {
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        void createPredictiveContacts(btScalar /*timeStep*/) override { releasePredictiveContacts(); }
        // Damping only: the predicted pose Bullet also works out here feeds continuous
        // collision and motion states, neither of which this world uses.
        void predictUnconstraintMotion(btScalar timeStep) override {
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
                if (!m_nonStaticRigidBodies[i]->isStaticOrKinematicObject())
                    m_nonStaticRigidBodies[i]->applyDamping(timeStep);
        }
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    Solver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
};

} // namespace engine
