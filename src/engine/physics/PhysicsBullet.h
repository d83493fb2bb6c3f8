#pragma once

// What the physics world's source files share: its Bullet objects and a few helpers. Only
// those files include this.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <algorithm>
#include <array>
#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <cstring>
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

// A pose as the world keeps it to compare: the basis rows, then the origin.
inline std::array<float, 12> PoseKey(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    const btVector3& o = t.getOrigin();
    return {m[0].x(), m[0].y(), m[0].z(), m[1].x(), m[1].y(), m[1].z(),
            m[2].x(), m[2].y(), m[2].z(), o.x(),    o.y(),    o.z()};
}

// Bit for bit the same (so −0 differs from +0, and a NaN equals itself).
template <class T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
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

        // Bullet's pass over the rows (contacts, then frictions) with Bullet's row arithmetic,
        // operation for operation (its library's reference rows, which that build uses), so
        // every bit comes out as Bullet's. A row whose change of impulse is zero (a point kept
        // apart, a contact along an axis its bodies cannot move on: most of them) skips adding
        // that zero to its bodies, which would change no bit of them
        // (their velocity changes start at +0, so they never become −0). Other solver
        // set-ups take Bullet's pass.
        btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                      btPersistentManifold** manifolds, int numManifolds,
                                      btTypedConstraint** constraints, int numConstraints,
                                      const btContactSolverInfo& info, btIDebugDraw* debugDraw) override {
            constexpr int kReordering =
                SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
            if ((info.m_solverMode & kReordering) || numConstraints > 0 ||
                iteration >= info.m_numIterations || m_tmpSolverNonContactConstraintPool.size() > 0 ||
                m_tmpSolverContactRollingFrictionConstraintPool.size() > 0)
                return btSequentialImpulseConstraintSolver::solveSingleIteration(
                    iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
                    debugDraw);
            btScalar residual = 0.f;
            const int contacts = m_tmpSolverContactConstraintPool.size();
            for (int j = 0; j < contacts; ++j) {
                btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
                const btScalar r = Row(m_tmpSolverBodyPool[c.m_solverBodyIdA],
                                       m_tmpSolverBodyPool[c.m_solverBodyIdB], c, false);
                residual = btMax(residual, r * r);
            }
            const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
            for (int j = 0; j < frictions; ++j) {
                btSolverConstraint& c =
                    m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
                const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
                if (total > btScalar(0)) {
                    c.m_lowerLimit = -(c.m_friction * total);
                    c.m_upperLimit = c.m_friction * total;
                    const btScalar r = Row(m_tmpSolverBodyPool[c.m_solverBodyIdA],
                                           m_tmpSolverBodyPool[c.m_solverBodyIdB], c, true);
                    residual = btMax(residual, r * r);
                }
            }
            return residual;
        }

    private:
        // One row: a contact (lower limit only) or a friction (both limits); returns its
        // residual, delta·(1/jacobian) as Bullet works it out (in double).
        static btScalar Row(btSolverBody& a, btSolverBody& b, btSolverConstraint& c, bool upper) {
            const btScalar applied = c.m_appliedImpulse;
            btScalar delta = c.m_rhs - applied * c.m_cfm;
            const btScalar velA = Dot(c.m_contactNormal1, a.m_deltaLinearVelocity) +
                                  Dot(c.m_relpos1CrossNormal, a.m_deltaAngularVelocity);
            const btScalar velB = Dot(c.m_contactNormal2, b.m_deltaLinearVelocity) +
                                  Dot(c.m_relpos2CrossNormal, b.m_deltaAngularVelocity);
            delta -= velA * c.m_jacDiagABInv;
            delta -= velB * c.m_jacDiagABInv;
            const btScalar sum = applied + delta;
            if (sum < c.m_lowerLimit) {
                delta = c.m_lowerLimit - applied;
                c.m_appliedImpulse = c.m_lowerLimit;
            } else if (upper && sum > c.m_upperLimit) {
                delta = c.m_upperLimit - applied;
                c.m_appliedImpulse = c.m_upperLimit;
            } else {
                c.m_appliedImpulse = sum;
            }
            const btScalar jacobian = c.m_jacDiagABInv;
            if (delta == btScalar(0)) {
                // The residual is a zero too whenever the inverse is finite.
                return jacobian != btScalar(0) && jacobian == jacobian ? btScalar(0)
                                                                       : btScalar(delta * (1. / jacobian));
            }
            Apply(a, c.m_contactNormal1, c.m_angularComponentA, delta);
            Apply(b, c.m_contactNormal2, c.m_angularComponentB, delta);
            return btScalar(delta * (1. / jacobian));
        }
        // btSolverBody::internalApplyImpulse with the row's linear component (normal times
        // inverse mass), in its order of operations.
        static void Apply(btSolverBody& s, const btVector3& normal, const btVector3& angular,
                          btScalar impulse) {
            if (!s.m_originalBody)
                return;
            for (int i = 0; i < 3; ++i) {
                s.m_deltaLinearVelocity.m_floats[i] +=
                    ((normal.m_floats[i] * s.m_invMass.m_floats[i]) * impulse) * s.m_linearFactor.m_floats[i];
                s.m_deltaAngularVelocity.m_floats[i] +=
                    angular.m_floats[i] * (impulse * s.m_angularFactor.m_floats[i]);
            }
        }
        static btScalar Dot(const btVector3& u, const btVector3& v) {
            btScalar d = u.x() * v.x();
            d += u.y() * v.y();
            d += u.z() * v.z();
            return d;
        }
    };

    // The pair cache doubles its pair array and hash tables whenever the overlapping pairs
    // outgrow them (the first scrum of a kind allocated). Sized once: the pairs' order lives
    // in the array alone, so the capacity changes nothing but the allocations. The hash is
    // masked by the capacity, which has to stay a power of two.
    struct PairCache final : btHashedOverlappingPairCache {
        explicit PairCache(size_t colliders) {
            int capacity = 2;
            while (capacity < int(colliders) * 4)
                capacity *= 2;
            getOverlappingPairArray().reserve(capacity);
            m_hashTable.resize(capacity, BT_NULL_PAIR);
            m_next.resize(capacity, BT_NULL_PAIR);
        }
    };

    // Its list of contact manifolds grows the same way; sized with the pairs.
    //
    // Box against box, the contact search is a function of the two poses alone, and a second
    // search from the poses of the first finds the points the first left in the manifold
    // (only their age in steps would grow). So a box pair whose two boxes stand exactly where
    // they stood at the last step's search is not searched again: units standing on the
    // ground, engaged in a fight. Other shapes keep state between searches and always search.
    struct Dispatcher final : btCollisionDispatcher {
        Dispatcher(btCollisionConfiguration* config, size_t colliders) : btCollisionDispatcher(config) {
            m_manifoldsPtr.reserve(int(colliders) * 4);
            setNearCallback(&Near);
        }
        void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                       btDispatcher* dispatcher) override {
            ++m_search;
            btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
        }

    private:
        static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
            auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (a->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
                b->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
                info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE) {
                const std::uint32_t search = static_cast<Dispatcher&>(d).m_search;
                // Both looked at every search, so each knows whether it stood still since the last.
                const bool stillA = StoodStill(*a, search);
                const bool stillB = StoodStill(*b, search);
                if (stillA && stillB && pair.m_algorithm && d.needsCollision(a, b))
                    return;
            }
            btCollisionDispatcher::defaultNearCallback(pair, d, info);
        }
        static bool StoodStill(const btCollisionObject& o, std::uint32_t search) {
            Collider& c = *physics_detail::Owner(&o);
            if (c.m_searchedAt == search)
                return c.m_stoodStill;
            const std::array<float, 12> pose = physics_detail::PoseKey(o.getWorldTransform());
            c.m_stoodStill = c.m_searchedAt + 1 == search && physics_detail::SameBits(pose, c.m_searchedPose);
            c.m_searchedPose = pose;
            c.m_searchedAt = search;
            return c.m_stoodStill;
        }
        std::uint32_t m_search = 0;
    };

    explicit Bullet(size_t colliders)
        : dispatcher(&config, colliders), pairs(colliders), solver(colliders),
          world(&dispatcher, &broadphase, &solver, &config, colliders) {
        queryStack.reserve(256);
        queryFound.reserve(colliders);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Static colliders get their bounds refreshed when they move, not every step.
        world.setForceUpdateAllAabbs(false);
        // No continuous collision: a body's bounds cover where it is, not also where its
        // velocity would take it (a second bounds computation per body and step).
        world.getDispatchInfo().m_useContinuous = false;
    }

    // Every registered collider's query bounds, static or moving, simulated or not, in one
    // tree per layer: a query walks the trees of its mask's layers instead of every collider
    // (a unit looking for enemies never enters the ground's or its own side's nodes). Leaves
    // are fattened, so a body that moves a little stays in its leaf; moving one out reuses
    // its tree's spare node.
    std::array<btDbvt, kLayerCount> queryTrees;
    // Scratch of the queries (never shrunk, so a warm world does not allocate).
    std::vector<const btDbvtNode*> queryStack;
    std::vector<Collider*> queryFound;

    // No swept (predictive) contacts: game bodies move a few centimetres per step and
    // projectiles find their hits with line casts of their own, so nothing needs contacts
    // ahead of the step; predicting every body's motion for them cost a third of the
    // integration. Continuous collision stays off (no body sets a motion threshold).
    struct World final : btDiscreteDynamicsWorld {
        World(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
              size_t colliders)
            : btDiscreteDynamicsWorld(d, b, s, c) {
            m_batch.bodies.reserve(int(colliders));
            m_batch.manifolds.reserve(int(colliders) * 4);
        }
        // Islands are solved in batches of at least the solver's batch size of contact
        // manifolds, one island after the other, as Bullet's own step does; but through arrays
        // of ours, sized at creation. Bullet's grow to the largest batch seen (a scrum larger
        // than any before allocated) and cannot be reached. The game adds no joints; a world
        // with some takes Bullet's way.
        void solveConstraints(btContactSolverInfo& info) override {
            if (getNumConstraints() > 0) {
                btDiscreteDynamicsWorld::solveConstraints(info);
                return;
            }
            m_batch.solver = m_constraintSolver;
            m_batch.info = &info;
            m_batch.dispatcher = getDispatcher();
            m_batch.debugDraw = getDebugDrawer();
            m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
            m_islandManager->buildAndProcessIslands(getDispatcher(), this, &m_batch);
            m_batch.Solve();
            m_constraintSolver->allSolved(info, m_debugDrawer);
        }
        // Bullet's integration (continuous collision off): each active body's pose moved on by
        // its velocities, then taken. A body standing still is integrated to the very pose it
        // had, step after step; integrating the same pose with the same velocities and step
        // gives the same result, so a body whose inputs are bit for bit those of a last step
        // that left it in place, and whose interpolation state already matches, is skipped.
        void integrateTransforms(btScalar timeStep) override {
            if (m_applySpeculativeContactRestitution) {
                btDiscreteDynamicsWorld::integrateTransforms(timeStep);
                return;
            }
            btTransform predicted;
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
                btRigidBody& body = *m_nonStaticRigidBodies[i];
                body.setHitFraction(1.f);
                if (!body.isActive() || body.isStaticOrKinematicObject())
                    continue;
                Collider& c = *physics_detail::Owner(&body);
                const std::array<float, 19> key = RestKey(body, timeStep);
                if (c.m_resting && physics_detail::SameBits(key, c.m_restKey) && InterpolationMatches(body))
                    continue;
                body.predictIntegratedTransform(timeStep, predicted);
                body.proceedToTransform(predicted);
                c.m_restKey = key;
                c.m_resting = physics_detail::SameBits(key, RestKey(body, timeStep));
            }
        }
        static std::array<float, 19> RestKey(const btRigidBody& b, btScalar step) {
            const btTransform& t = b.getWorldTransform();
            const btVector3& v = b.getLinearVelocity();
            const btVector3& w = b.getAngularVelocity();
            const btMatrix3x3& m = t.getBasis();
            return {m[0].x(),
                    m[0].y(),
                    m[0].z(),
                    m[1].x(),
                    m[1].y(),
                    m[1].z(),
                    m[2].x(),
                    m[2].y(),
                    m[2].z(),
                    t.getOrigin().x(),
                    t.getOrigin().y(),
                    t.getOrigin().z(),
                    v.x(),
                    v.y(),
                    v.z(),
                    w.x(),
                    w.y(),
                    w.z(),
                    step};
        }
        // Taking the pose would change nothing else: the interpolation pose and velocities are
        // the body's own already.
        static bool InterpolationMatches(const btRigidBody& b) {
            const auto same = [](const btVector3& x, const btVector3& y) {
                return std::memcmp(&x, &y, 3 * sizeof(btScalar)) == 0;
            };
            const btTransform& t = b.getWorldTransform();
            const btTransform& i = b.getInterpolationWorldTransform();
            return same(t.getOrigin(), i.getOrigin()) && same(t.getBasis()[0], i.getBasis()[0]) &&
                   same(t.getBasis()[1], i.getBasis()[1]) && same(t.getBasis()[2], i.getBasis()[2]) &&
                   same(b.getLinearVelocity(), b.getInterpolationLinearVelocity()) &&
                   same(b.getAngularVelocity(), b.getInterpolationAngularVelocity());
        }
        // Bullet's bounds refresh of every active object (btCollisionWorld::updateSingleAabb,
        // continuous collision off), with two shortcuts. An object whose pose (and shape and
        // proxy) are bit for bit those of its last refresh hands over the very bounds worked out
        // then. And bounds still inside the proxy's fattened leaf take the broadphase's own
        // path for them without the call: the proxy only moves to the current stage's list.
        void updateAabbs() override {
            if (getDispatchInfo().m_useContinuous) {
                btDiscreteDynamicsWorld::updateAabbs();
                return;
            }
            for (int i = 0; i < m_collisionObjects.size(); ++i) {
                btCollisionObject* o = m_collisionObjects[i];
                if (!m_forceUpdateAllAabbs && !o->isActive())
                    continue;
                Collider& c = *physics_detail::Owner(o);
                const std::array<float, 13> pose = Pose(o->getWorldTransform());
                btBroadphaseProxy* proxy = o->getBroadphaseHandle();
                if (!(c.m_boundsValid && c.m_boundsProxy == proxy &&
                      c.m_boundsShape == o->getCollisionShape() &&
                      physics_detail::SameBits(pose, c.m_boundsPose))) {
                    btVector3 min;
                    btVector3 max;
                    o->getCollisionShape()->getAabb(o->getWorldTransform(), min, max);
                    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                                              gContactBreakingThreshold);
                    min -= threshold;
                    max += threshold;
                    // Bullet takes moving objects this large out of the simulation; its own call does.
                    c.m_boundsValid =
                        proxy && (o->isStaticObject() || (max - min).length2() < btScalar(1e12));
                    if (!c.m_boundsValid) {
                        updateSingleAabb(o);
                        continue;
                    }
                    c.m_boundsPose = pose;
                    c.m_boundsProxy = proxy;
                    c.m_boundsShape = o->getCollisionShape();
                    c.m_boundsMin = Floats(min);
                    c.m_boundsMax = Floats(max);
                }
                SetBounds(*static_cast<btDbvtProxy*>(proxy), Vector(c.m_boundsMin), Vector(c.m_boundsMax));
            }
        }
        // btDbvtBroadphase::setAabb; where the new bounds stay inside the leaf of a proxy in the
        // dynamic set (no tree update, no pair search), its steps are taken here.
        void SetBounds(btDbvtProxy& proxy, const btVector3& min, const btVector3& max) {
            auto& broadphase = *static_cast<btDbvtBroadphase*>(m_broadphasePairCache);
            const btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
            if (proxy.stage == btDbvtBroadphase::STAGECOUNT || !Intersect(proxy.leaf->volume, volume) ||
                !proxy.leaf->volume.Contain(volume)) {
                broadphase.setAabb(&proxy, min, max, m_dispatcher1);
                return;
            }
            ++broadphase.m_updates_call;
            Unlink(proxy, broadphase.m_stageRoots[proxy.stage]);
            proxy.m_aabbMin = min;
            proxy.m_aabbMax = max;
            proxy.stage = broadphase.m_stageCurrent;
            Link(proxy, broadphase.m_stageRoots[broadphase.m_stageCurrent]);
        }
        // The broadphase's stage lists: a proxy is taken out where it is and put in at the front.
        static void Unlink(btDbvtProxy& item, btDbvtProxy*& list) {
            if (item.links[0])
                item.links[0]->links[1] = item.links[1];
            else
                list = item.links[1];
            if (item.links[1])
                item.links[1]->links[0] = item.links[0];
        }
        static void Link(btDbvtProxy& item, btDbvtProxy*& list) {
            item.links[0] = nullptr;
            item.links[1] = list;
            if (list)
                list->links[0] = &item;
            list = &item;
        }
        // All four lanes: the broadphase gets back exactly the vectors it was given.
        static std::array<float, 4> Floats(const btVector3& v) { return {v.x(), v.y(), v.z(), v.w()}; }
        static btVector3 Vector(const std::array<float, 4>& f) {
            btVector3 v(f[0], f[1], f[2]);
            v.setW(f[3]);
            return v;
        }
        // The pose key and the origin's fourth lane, which the bounds' fourth lanes come from.
        static std::array<float, 13> Pose(const btTransform& t) {
            const std::array<float, 12> key = physics_detail::PoseKey(t);
            std::array<float, 13> out;
            std::copy(key.begin(), key.end(), out.begin());
            out[12] = t.getOrigin().w();
            return out;
        }
        void createPredictiveContacts(btScalar /*timeStep*/) override { releasePredictiveContacts(); }
        // Damping only: the predicted pose Bullet also works out here feeds continuous
        // collision and motion states, neither of which this world uses.
        // A body at rest is left alone: damping scales its velocities, and zero scaled is zero
        // (sign and all), so only the two powers of the damping would be worked out for nothing.
        void predictUnconstraintMotion(btScalar timeStep) override {
            const auto zero = [](const btVector3& v) { return v.x() == 0.f && v.y() == 0.f && v.z() == 0.f; };
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
                btRigidBody& body = *m_nonStaticRigidBodies[i];
                if (body.isStaticOrKinematicObject())
                    continue;
                if (zero(body.getLinearVelocity()) && zero(body.getAngularVelocity()))
                    continue;
                body.applyDamping(timeStep);
            }
        }

    private:
        struct Batch final : btSimulationIslandManager::IslandCallback {
            btConstraintSolver* solver = nullptr;
            btContactSolverInfo* info = nullptr;
            btDispatcher* dispatcher = nullptr;
            btIDebugDraw* debugDraw = nullptr;
            btAlignedObjectArray<btCollisionObject*> bodies;
            btAlignedObjectArray<btPersistentManifold*> manifolds;

            void processIsland(btCollisionObject** islandBodies, int bodyCount,
                               btPersistentManifold** islandManifolds, int manifoldCount,
                               int islandId) override {
                if (islandId < 0) {
                    // Islands not split: everything in one go.
                    solver->solveGroup(islandBodies, bodyCount, islandManifolds, manifoldCount, nullptr, 0,
                                       *info, debugDraw, dispatcher);
                    return;
                }
                if (manifoldCount == 0 && Alone(islandBodies, bodyCount))
                    return;
                for (int i = 0; i < bodyCount; ++i)
                    bodies.push_back(islandBodies[i]);
                for (int i = 0; i < manifoldCount; ++i)
                    manifolds.push_back(islandManifolds[i]);
                if (manifolds.size() > info->m_minimumSolverBatchSize)
                    Solve();
            }
            // An island without contacts whose bodies feel no force or torque: the solver would
            // take each body's velocities as they are plus zero changes and zero external impulses
            // (turning a −0 into +0, nothing else) and hand its pose back untouched. Done here,
            // body by body, it leaves the batch as it was; an island that does not qualify goes
            // to the solver whole.
            static bool Alone(btCollisionObject** islandBodies, int bodyCount) {
                constexpr int kGyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT |
                                            BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                                            BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
                const auto zero = [](const btVector3& v) {
                    return v.x() == 0.f && v.y() == 0.f && v.z() == 0.f;
                };
                for (int i = 0; i < bodyCount; ++i) {
                    const btRigidBody* b = btRigidBody::upcast(islandBodies[i]);
                    if (!b || b->isStaticOrKinematicObject() || b->getInvMass() == 0.f ||
                        (b->getFlags() & kGyroscopic) || !zero(b->getTotalForce()) ||
                        !zero(b->getTotalTorque()))
                        return false;
                }
                const btVector3 none(0.f, 0.f, 0.f);
                for (int i = 0; i < bodyCount; ++i) {
                    btRigidBody& b = *btRigidBody::upcast(islandBodies[i]);
                    b.setLinearVelocity(b.getLinearVelocity() + none);
                    b.setAngularVelocity(b.getAngularVelocity() + none);
                    const btTransform pose = b.getWorldTransform();
                    b.setWorldTransform(pose); // as the solver's write-back does (its revision count too)
                    b.setCompanionId(-1);
                }
                return true;
            }
            void Solve() {
                solver->solveGroup(bodies.size() ? &bodies[0] : nullptr, bodies.size(),
                                   manifolds.size() ? &manifolds[0] : nullptr, manifolds.size(), nullptr, 0,
                                   *info, debugDraw, dispatcher);
                bodies.resize(0);
                manifolds.resize(0);
            }
        };
        Batch m_batch;
    };

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher;
    PairCache pairs;
    btDbvtBroadphase broadphase{&pairs};
    Solver solver;
    World world;
    Filter filter;
};

} // namespace engine
