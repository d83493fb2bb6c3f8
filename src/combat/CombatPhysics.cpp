/*
 * Forwards combat's queries and body changes to the engine's physics, so that callers need only
 * the forward declarations in the header. The queries look up the scene's physics world afresh on
 * each call and report nothing found when there is none. The setters act directly on the body or
 * collider they are given.
 */
#include "combat/CombatPhysics.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace combat {

namespace {

bool Fill(const std::optional<engine::RaycastHit>& r, Hit& hit) {
    // A miss leaves hit as the caller had it, perhaps with an earlier result, so test the return
    // value before reading any field.
    if (!r)
        return false;
    hit.collider = r->collider;
    hit.transform = r->transform;
    hit.point = r->point;
    hit.distance = r->distance;
    return true;
}

} // namespace

int OverlapSphere(engine::Scene& scene, engine::Vec3 origin, float radius, std::uint32_t mask,
                  std::span<engine::Collider*> out) {
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Find(scene);
    // Without a world, out is not written and may still hold old pointers; read only as many
    // entries as the returned count. The engine call takes the buffer before the mask, the reverse
    // of this function's order.
    return world ? world->OverlapSphereNonAlloc(origin, radius, out, mask) : 0;
}

bool Raycast(engine::Scene& scene, engine::Vec3 origin, engine::Vec3 direction, float maxDistance,
             std::uint32_t mask, Hit& hit) {
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Find(scene);
    return world && Fill(world->Raycast(origin, direction, maxDistance, mask), hit);
}

bool RaycastAny(engine::Scene& scene, engine::Vec3 origin, engine::Vec3 direction, float maxDistance,
                std::uint32_t mask) {
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Find(scene);
    return world && world->RaycastAny(origin, direction, maxDistance, mask);
}

bool Linecast(engine::Scene& scene, engine::Vec3 from, engine::Vec3 to, std::uint32_t mask, Hit& hit) {
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Find(scene);
    // The && keeps a null world from being dereferenced; hit then stays unchanged, as on a miss.
    return world && Fill(world->Linecast(from, to, mask), hit);
}

engine::Transform& ColliderTransform(engine::Collider& collider) {
    return collider.transform();
}

void SetVelocity(engine::Rigidbody& body, engine::Vec3 velocity) {
    body.SetVelocity(velocity);
}

void SetAngularVelocity(engine::Rigidbody& body, engine::Vec3 velocity) {
    body.SetAngularVelocity(velocity);
}

void MovePosition(engine::Rigidbody& body, engine::Vec3 position) {
    body.MovePosition(position);
}

void SetTrigger(engine::Collider& collider, bool isTrigger) {
    collider.SetTrigger(isTrigger);
}

engine::Transform* BodyTransformOf(const engine::Collision& collision) {
    return collision.transform;
}

} // namespace combat
