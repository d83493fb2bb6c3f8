#pragma once

#include "engine/core/MathUtil.h"
#include "engine/core/Ray.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Layers.h"
#include "engine/physics/ShapeMath.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Scene;
class Transform;

// Whether a query reports trigger colliders.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr; // the collider's object
    Rigidbody* rigidbody = nullptr;   // the collider's rigidbody, if any
    Transform* transform = nullptr;   // the rigidbody's object if there is one, else the collider's
};

struct PhysicsSettings {
    Vec3 gravity{0.f, -9.81f, 0.f};
    // Constraint solver passes per step; fewer is faster and softer. Six settle bodies
    // that shoulder each other on flat ground (the game's only contacts); ten made a
    // 240-unit scrum 6% slower and changed the shipped stages' first-try wins by one
    // campaign in twenty at one stage.
    int solverIterations = 6;
    // Queries report triggers unless told otherwise (the usual engine default).
    bool queriesHitTriggers = true;
    // Capacity reserved up front so that a warm world does not allocate.
    size_t expectedColliders = 256;
};

// The rigid-body simulation of one scene and its queries. Steps in OnSimulate with the
// fixed step; contacts are delivered in OnContacts, in collider-id order.
//
// Queries see the world as of the last step (plus colliders enabled or changed since);
// call SyncTransforms() to make them see transforms moved in between. A layer whose row
// of the collision matrix is empty never enters the simulation: its colliders are seen by
// queries only, at no cost per step (the ground, when units do not rest on it).
class PhysicsWorld : public Subsystem {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene's world, added on first use.
    static PhysicsWorld& For(Scene& scene);
    static PhysicsWorld* Find(const Scene& scene);

    Vec3 gravity() const { return m_settings.gravity; }
    void SetGravity(Vec3 gravity);
    int solverIterations() const { return m_settings.solverIterations; }
    void SetSolverIterations(int iterations);
    bool queriesHitTriggers() const { return m_settings.queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { m_settings.queriesHitTriggers = hit; }

    // Collision matrix: every pair collides until told otherwise.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const { return !m_matrix.Collides(a, b); }
    const CollisionMatrix& collisionMatrix() const { return m_matrix; }

    // Closest hit along the ray within maxDistance on the masked layers. A ray that starts
    // inside a collider does not hit that collider. A zero direction hits nothing.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                      std::uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                      std::uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal) const {
        return Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
    }
    // Whether Raycast would hit anything: the walk stops at the first hit instead of looking
    // for the nearest.
    bool RaycastAny(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    // A ray from a towards b of length |b − a|.
    std::optional<RaycastHit> Linecast(Vec3 a, Vec3 b, std::uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    // Colliders touching the sphere, in id order, at most buffer.size() of them; returns how
    // many were written. Allocates nothing.
    int OverlapSphereNonAlloc(Vec3 center, float radius, std::span<Collider*> buffer,
                              std::uint32_t layerMask = kAllLayers,
                              QueryTriggers triggers = QueryTriggers::UseGlobal) const;

    // Picks up transforms moved since the last step (the step does this by itself).
    void SyncTransforms();
    // One simulation step with contact delivery, for tools that drive the world directly.
    void Step(float dt);

    size_t colliderCount() const { return m_entries.size(); }
    size_t simulatedCount() const;
    // How many times a collider has entered the simulation (each time builds a broadphase
    // proxy); what a warm fight must not do at all.
    size_t simulationEntries() const { return m_simulationEntries; }
    size_t touchingPairCount() const { return m_contacts.touchingCount(); }

    void OnSimulate(Scene& scene, float step) override;
    void OnContacts(Scene& scene) override;
    void OnSceneShutdown(Scene& /*scene*/) override { m_shuttingDown = true; }

private:
    friend class Collider;
    friend class Rigidbody;
    struct Bullet;
    struct Entry {
        std::uint32_t id = 0;
        Collider* collider = nullptr;
    };

    void Register(Collider& c);
    void Unregister(Collider& c);
    // Role, shape, pose and simulation membership from scratch.
    void Rebuild(Collider& c);
    void TriggerChanged(Collider& c);
    void AttachRigidbody(Rigidbody& rb);
    void DetachRigidbody(Rigidbody& rb);
    void RigidbodyChanged(Rigidbody& rb);

    Entry* FindEntry(std::uint32_t id);
    Collider* FindCollider(std::uint32_t id);
    Rigidbody* FindRigidbodyFor(const Collider& c) const;
    void Configure(Collider& c);
    void ApplyBodyParameters(Collider& c, Rigidbody& rb);
    void AddToSimulation(Collider& c);
    void RemoveFromSimulation(Collider& c);
    void PlaceFromTransform(Collider& c, bool force);
    // The collider's query bounds from its placed geometry, and its leaf in the query tree.
    void SetQueryBox(Collider& c);
    void DropQueryBox(Collider& c);
    void SaveVelocity(const Collider& c, Rigidbody& rb);
    void Simulate(float step);
    void ApplyPendingMoves();
    void WriteBack();
    void CollectContacts();
    void Deliver();
    void DeliverTo(const ContactEvent& ev, std::uint32_t receiverId, std::uint32_t otherId, Vec3 normal);
    bool QueryHitsTriggers(QueryTriggers t) const;
    // The mask and trigger rule every query applies before a collider's bounds and shape.
    static bool Queried(const Collider& c, std::uint32_t layerMask, bool withTriggers);

    PhysicsSettings m_settings;
    CollisionMatrix m_matrix;
    std::unique_ptr<Bullet> m_bullet;
    std::vector<Entry> m_entries; // sorted by id
    std::vector<Rigidbody*> m_rigidbodies;
    ContactTracker m_contacts;
    std::uint32_t m_nextId = 0;
    size_t m_simulationEntries = 0;
    float m_step = 0.02f;
    bool m_shuttingDown = false;
};

// The current scene's world, for code without a component at hand.
class Physics {
public:
    static std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction,
                                             float maxDistance = PhysicsWorld::kInfinity,
                                             std::uint32_t layerMask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = PhysicsWorld::kInfinity,
                                             std::uint32_t layerMask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::UseGlobal) {
        return Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
    }
    static std::optional<RaycastHit> Linecast(Vec3 a, Vec3 b, std::uint32_t layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
    static int OverlapSphereNonAlloc(Vec3 center, float radius, std::span<Collider*> buffer,
                                     std::uint32_t layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

private:
    static PhysicsWorld* world();
};

} // namespace engine
