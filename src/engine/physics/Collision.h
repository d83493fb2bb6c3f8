#pragma once

#include "engine/core/MathUtil.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What a collision-enter call receives: the other side of the contact.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // its rigidbody, if it has one
    GameObject* gameObject = nullptr; // the other collider's object
    Transform* transform = nullptr;   // the rigidbody's object if there is one, else the collider's
    Vec3 point{0.f};                  // deepest contact point
    Vec3 normal{0.f};                 // from the other collider towards this one
};

} // namespace engine
