#pragma once

// The few physics operations combat uses, in one place.
#include "engine/core/MathUtil.h"

#include <cstdint>
#include <span>

namespace engine {
class Collider;
class Rigidbody;
struct Collision;
class Scene;
class Transform;
} // namespace engine

namespace combat {

struct Hit {
    engine::Collider* collider = nullptr;
    // The rigid body's object when the collider belongs to one, else the collider's own.
    engine::Transform* transform = nullptr;
    engine::Vec3 point{0.f};
    float distance = 0.f;
};

// Colliders overlapping the sphere, in the engine's stable order, at most out.size().
int OverlapSphere(engine::Scene& scene, engine::Vec3 origin, float radius, std::uint32_t mask,
                  std::span<engine::Collider*> out);
// Closest hit along the ray; a ray starting inside a collider does not hit it.
bool Raycast(engine::Scene& scene, engine::Vec3 origin, engine::Vec3 direction, float maxDistance,
             std::uint32_t mask, Hit& hit);
bool Linecast(engine::Scene& scene, engine::Vec3 from, engine::Vec3 to, std::uint32_t mask, Hit& hit);
// Whether Raycast would hit anything (cheaper: no nearest hit is looked for).
bool RaycastAny(engine::Scene& scene, engine::Vec3 origin, engine::Vec3 direction, float maxDistance,
                std::uint32_t mask);

// The collider's own object.
engine::Transform& ColliderTransform(engine::Collider& collider);
void SetVelocity(engine::Rigidbody& body, engine::Vec3 velocity);
void SetAngularVelocity(engine::Rigidbody& body, engine::Vec3 velocity);
void MovePosition(engine::Rigidbody& body, engine::Vec3 position);
void SetTrigger(engine::Collider& collider, bool isTrigger);
// The other body's object in a contact (its rigid body's, else its collider's).
engine::Transform* BodyTransformOf(const engine::Collision& collision);

} // namespace combat
