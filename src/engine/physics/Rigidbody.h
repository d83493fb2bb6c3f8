#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

#include <cstdint>
#include <optional>

class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;

// Axes a rigidbody may not move along or turn about (world axes).
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) {
    return (std::uint32_t(set) & std::uint32_t(bits)) != 0;
}

// Makes its object's colliders move under simulation. Bodies never fall asleep: the game
// drives them by velocity every step. The simulated pose is written back to the transform
// after every step; a transform moved by other code teleports the body at the next step.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    // World units per second.
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    // Radians per second about the world axes (the one rate not in degrees, as in every
    // physics engine), limited to maxAngularVelocity().
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);
    float maxAngularVelocity() const { return m_maxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    // Teleports the body at the next physics step (the transform follows then).
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);
    // The pending move if there is one, else the object's pose.
    Vec3 position() const;
    Quat rotation() const;

    bool isKinematic() const { return m_kinematic; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool useGravity);
    float mass() const { return m_mass; }
    void SetMass(float mass);
    // Fraction of velocity lost per second (linear), as v·(1 − drag·dt) per step.
    float drag() const { return m_drag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    RigidbodyConstraints constraints() const { return m_constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    // Never true for a body the game can see: deactivation is off.
    bool IsSleeping() const;
    // The collider the body is simulated with (none while it has no collider).
    Collider* bodyCollider() const { return m_primary; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    // The body simulated right now, if any.
    btRigidBody* LiveBody() const;
    void ApplyParameters();
    Vec3 ConstrainLinear(Vec3 v) const;
    Vec3 ConstrainAngular(Vec3 w) const;

    PhysicsWorld* m_world = nullptr;
    Collider* m_primary = nullptr;
    Vec3 m_velocity{0.f};
    Vec3 m_angularVelocity{0.f};
    std::optional<Vec3> m_pendingPosition;
    std::optional<Quat> m_pendingRotation;
    float m_mass = 1.f;
    float m_drag = 0.f;
    float m_angularDrag = 0.05f;
    float m_maxAngularVelocity = 7.f;
    bool m_kinematic = false;
    bool m_useGravity = true;
    RigidbodyConstraints m_constraints = RigidbodyConstraints::None;
};

} // namespace engine
