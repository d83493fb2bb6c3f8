#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Scene.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsBullet.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <algorithm>

// The world itself: its Bullet objects, settings and collision matrix. Registration and body
// set-up live in PhysicsBodies.cpp, the step in PhysicsStepping.cpp, contacts in
// PhysicsContacts.cpp and queries in PhysicsQueries.cpp.
namespace engine {
namespace {

// Bullet's island manager keeps its work arrays private and grows them to the largest island
// a step has met, so a scrum bigger than any before allocated mid-fight. Pointers to the two
// members, which an explicit instantiation may name, let the world size them up front.
template <class Tag, typename Tag::Member M> struct Reach {
    friend typename Tag::Member MemberOf(Tag) { return M; }
};
struct IslandBodies {
    using Member = btAlignedObjectArray<btCollisionObject*> btSimulationIslandManager::*;
    friend Member MemberOf(IslandBodies);
};
struct IslandManifolds {
    using Member = btAlignedObjectArray<btPersistentManifold*> btSimulationIslandManager::*;
    friend Member MemberOf(IslandManifolds);
};
template struct Reach<IslandBodies, &btSimulationIslandManager::m_islandBodies>;
template struct Reach<IslandManifolds, &btSimulationIslandManager::m_islandmanifold>;

void ReserveIslands(btSimulationIslandManager& islands, size_t colliders) {
    const int n = int(colliders);
    (islands.*MemberOf(IslandBodies{})).reserve(n);
    (islands.*MemberOf(IslandManifolds{})).reserve(4 * n);
    // Sized to the object count every step; shrinking keeps the capacity.
    islands.getUnionFind().allocate(n);
}

} // namespace

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : m_settings(settings), m_bullet(std::make_unique<Bullet>(settings.expectedColliders)) {
    m_bullet->world.setGravity(bt::From(settings.gravity));
    m_bullet->world.getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
    m_entries.reserve(settings.expectedColliders);
    m_rigidbodies.reserve(settings.expectedColliders);
    m_contacts.Reserve(settings.expectedColliders * 4);
    ReserveIslands(*m_bullet->world.getSimulationIslandManager(), settings.expectedColliders);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders outliving the world (not in a scene's normal order) must not touch it.
    m_shuttingDown = true;
    while (!m_entries.empty())
        Unregister(*m_entries.back().collider);
    while (!m_rigidbodies.empty())
        DetachRigidbody(*m_rigidbodies.back());
}

PhysicsWorld& PhysicsWorld::For(Scene& scene) {
    if (PhysicsWorld* w = scene.GetSubsystem<PhysicsWorld>())
        return *w;
    return scene.AddSubsystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find(const Scene& scene) {
    return scene.GetSubsystem<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    m_settings.gravity = gravity;
    m_bullet->world.setGravity(bt::From(gravity));
}

void PhysicsWorld::SetSolverIterations(int iterations) {
    m_settings.solverIterations = std::max(1, iterations);
    m_bullet->world.getSolverInfo().m_numIterations = m_settings.solverIterations;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    m_matrix.Set(a, b, !ignore);
    // Groups and masks are fixed when an object enters the simulation: re-enter them all.
    for (Entry& e : m_entries) {
        RemoveFromSimulation(*e.collider);
        AddToSimulation(*e.collider);
    }
}

size_t PhysicsWorld::simulatedCount() const {
    return size_t(m_bullet->world.getNumCollisionObjects());
}

} // namespace engine
