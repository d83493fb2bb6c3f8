#pragma once

#include "combat/ITarget.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

#include <vector>

namespace engine {
class Animation;
class ParticleEffect;
class Rigidbody;
class Transform;
} // namespace engine
class UnitDataSO;
class ProjectileBehaviour;

// The earlier tank: a body that can be shot, driven by a forward and a turn input, firing
// pooled projectiles on a real-time cadence. Stands alone (it is not a Unit) and is
// destroyed, not pooled, when it dies.
class TankOLD : public engine::Component, public ITarget {
public:
    const UnitDataSO* Data = nullptr;
    engine::Rigidbody* rb = nullptr;
    const ProjectileBehaviour* projectile = nullptr;
    engine::Transform* firePoint = nullptr;
    engine::Animation* anim = nullptr;
    engine::ParticleEffect* vfxMuzzle = nullptr;
    engine::Transform* tankTurret = nullptr;
    float turnInput = 0.f;
    float forwardInput = 0.f;
    // Seconds of real time since start-up.
    double nextShootTime = 0.0;
    std::vector<engine::Transform*> Dusts;
    bool IsReversing = false;
    int health = 0;

    bool IsAlive() const override { return health > 0; }
    engine::Vec3 Position() const override;
    engine::Transform& Transform() const override;
    void TakeDamage(int damage) override;

    bool CanShoot() const;
    void SetInputs(float forwardInput, float turnInput);
    void Aiming(engine::Vec3 pos);
    void Shoot();
    void Die();

protected:
    void OnEnable() override;
    void OnPhysicsStep() override;
};

// Steers a TankOLD at a fixed target; its lane clamp is symmetric about x = 0. Never fires.
class TankAI : public TankOLD {
public:
    static constexpr float MAX_LINE_CHANGE = 0.5f;

    engine::Vec3 targetPosition{0.f};
    engine::Transform* target = nullptr;
    float unitLine = 0.f;

    void SetTargetPosition();
    engine::Vec3 GetTargetPosition() const;

protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

// Steers a TankOLD at a fixed target within its own lane and fires while within 3 units of it
// in z.
class TankAIV2 : public TankOLD {
public:
    static constexpr float MAX_LINE_CHANGE = 0.5f;

    engine::Vec3 targetPosition{0.f};
    engine::Transform* target = nullptr;
    float unitXLine = 0.f;
    int test = 0;

    engine::Vec3 GetTargetPosition() const;

protected:
    void OnEnable() override;
    void OnUpdate() override;
};
