#pragma once

#include "combat/ITarget.h"
#include "combat/TargetRef.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/pool/IPoolable.h"
#include "foundation/Team.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class Rigidbody;
class Collider;
class Animation;
class ParticleEffect;
class Transform;
} // namespace engine
class TeamBase;
class Slot;
class UnitIdentitySO;
class UnitDataSO;
class Healthbar2;

// Battle behaviour of every tank and drone, on both sides. The behaviour starts disabled: a
// spawned unit sits inert in its slot or layout until its base enables it for a fight
// (SetEnabled(true)), and the base disables it again when the fight is over.
//
// Template fields are set while the template object is still inactive (before its creation
// call), as the scene builders do.
class Unit : public engine::Component, public ITarget, public engine::IPoolable {
public:
    // Without a target a unit only advances while |world z| is below this.
    static constexpr float maxZPos = 3.1f;

    // Set by the base that spawned the unit.
    ::TeamBase* TeamBase = nullptr;
    // Set at spawn; sides are told apart by physics layers, no combat rule reads it.
    Team team = Team::Enemy;
    // The player slot holding the unit; set by the slot.
    Slot* CurrentSlot = nullptr;

    // Template references.
    const UnitIdentitySO* Identity = nullptr;
    engine::Rigidbody* rb = nullptr;
    engine::Transform* targetPoint = nullptr;
    engine::Collider* col = nullptr;
    Healthbar2* healthbar = nullptr;
    engine::Animation* anim = nullptr;
    engine::Transform* firePoint = nullptr;
    engine::ParticleEffect* vfxMuzzle = nullptr;

    // Fight state.
    TargetRef currentTarget;
    float nextAttackTime = 0.f;
    int currentHealth = 0;
    engine::Vec3 deviation{0.f};
    bool CanFight = false;
    bool aimingIgnoreY = false;
    float devitiaonRandomizer = 0.2f;
    // Movement request of this frame: the physics steps until the next update drive the
    // body with it; each update starts from zero.
    engine::Vec3 movement{0.f};
    float forwardInput = 0.f;
    engine::Transform* unitGFX = nullptr;
    std::uint32_t teamLayer = 0;
    float Bound = 0.45f;

    const std::string& ID() const;
    int Level() const;
    const UnitDataSO& Data() const;
    bool CanAttack() const;
    // True from its death until it is next taken from the pool.
    bool isDead() const { return m_dead; }

    // ITarget
    bool IsAlive() const override { return currentHealth > 0; }
    engine::Vec3 Position() const override;
    engine::Transform& Transform() const override;
    void TakeDamage(int damage) override;

    virtual void OnShoot() = 0;
    virtual void Shoot();
    virtual void AimingTest(engine::Vec3 pos, bool hasDeviation);
    // Touch input picked the unit up.
    virtual void OnSelect() = 0;
    virtual void OnDead();
    virtual void Aiming(engine::Vec3 pos, bool hasDeviation) = 0;

    void FindTarget();
    // Final step of death; the base also calls it when it clears itself, which returns the
    // unit to the pool without any death effects.
    void Disable();
    void Destroy() { OnDead(); }
    void Deselect() {}
    // Teleports the body at the next physics step.
    void SetPosition(engine::Vec3 position);

    // Object pool hooks.
    void OnSpawn() override;
    void OnDespawn() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

    float LevelTime() const;
    void RandomDeviation();
    // The firing steps shared by Shoot and the kinds' ShootX: line of fire, cadence, pooled
    // projectile, sound. Returns whether a shot left the muzzle.
    bool Fire(float rayExtra);

private:
    // A turn of the aiming part (unitGFX) is worked out from a few inputs only, and the same
    // inputs give the same rotation, bit for bit. Each kind of turn keeps the inputs it was
    // last made from and the local rotation it set: while the part still holds that rotation
    // and the inputs come again (a turret resting on its aim point, a body facing ahead),
    // the turn is skipped, since it would set what is already there.
    struct TurnMemo {
        std::array<float, 15> inputs{};
        engine::Quat result{1.f, 0.f, 0.f, 0.f};
        bool valid = false;
    };
    // The inputs of a turn towards `goal` data (a point pair or a rotation) by `t` of the way,
    // from the part's current pose.
    std::array<float, 15> TurnInputs(std::array<float, 6> goal, float t) const;
    // Whether the part already holds what a turn from `inputs` sets; if not, keeps `inputs`
    // for the turn about to be made (Kept() records its result).
    static bool Repeats(TurnMemo& memo, const std::array<float, 15>& inputs, const engine::Transform& part);
    static void Kept(TurnMemo& memo, const engine::Transform& part);

    bool m_dead = false;
    // The look rotation of the body's forward direction, and the direction it was made from.
    engine::Quat m_home{1.f, 0.f, 0.f, 0.f};
    engine::Vec3 m_homeOf{0.f};
    TurnMemo m_aimTurn;
    TurnMemo m_homeTurn;
};
