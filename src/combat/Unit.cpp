#include "combat/Unit.h"

#include "army/TeamBase.h"
#include "army/UnitDataSO.h"
#include "army/UnitIdentitySO.h"
#include "combat/CombatPhysics.h"
#include "combat/Healthbar2.h"
#include "combat/ProjectileBehaviour.h"
#include "combat/Radar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animation.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/pool/Templates.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraShaker.h"
#include "presentation/VFXManager.h"
#include "presentation/VibrationManager.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float kDeviationInterval = 2.f;
constexpr float kBlockRayLift = 0.1f;
constexpr float kBlockedSpeedFactor = 0.25f;
constexpr float kShootRayExtra = 10.f;
} // namespace

const std::string& Unit::ID() const {
    return Identity->id;
}

int Unit::Level() const {
    return Identity->Data->Level;
}

const UnitDataSO& Unit::Data() const {
    return *Identity->Data;
}

engine::Vec3 Unit::Position() const {
    return targetPoint ? targetPoint->position() : transform().position();
}

engine::Transform& Unit::Transform() const {
    return transform();
}

float Unit::LevelTime() const {
    return time().timeSinceLevelLoad();
}

bool Unit::CanAttack() const {
    return nextAttackTime <= LevelTime();
}

void Unit::RandomDeviation() {
    const float r = devitiaonRandomizer;
    const float x = engine::Random::Range(-r, r);
    const float y = engine::Random::Range(-r, r);
    const float z = engine::Random::Range(-r, r);
    deviation = {x, y, z};
}

void Unit::FindTarget() {
    ITarget* target = Radar<ITarget>::FindNearestTarget(scene(), transform().position(), Data().attackRange,
                                                        Identity->TargetLayer);
    if (!target) {
        currentTarget.reset();
        return;
    }
    currentTarget = TargetRef(target, dynamic_cast<const engine::Object*>(target));
}

void Unit::OnEnable() {
    m_dead = false;
    currentHealth = Data().MaxHealth;
    if (healthbar)
        healthbar->SetHealth(1.f);
    if (col)
        combat::SetTrigger(*col, false);
    InvokeRepeating("RandomDeviation", 0.f, kDeviationInterval, [this] { RandomDeviation(); });
    currentTarget.reset();
}

void Unit::OnDisable() {
    movement = engine::Vec3(0.f);
    if (rb) {
        combat::SetVelocity(*rb, engine::Vec3(0.f));
        combat::SetAngularVelocity(*rb, engine::Vec3(0.f));
    }
    CancelInvoke("RandomDeviation");
}

void Unit::OnUpdate() {
    // A request lasts until the next frame's update: every physics step in between drives
    // the body, so a frame with two steps moves it twice as far as a frame with one.
    movement = engine::Vec3(0.f);
    if (!CanFight)
        return;
    if (ITarget* target = currentTarget.get()) {
        if (!target->IsAlive()) {
            currentTarget.reset();
            return;
        }
        AimingTest(target->Position(), true);
        if (nextAttackTime <= LevelTime())
            Shoot();
        return;
    }
    const engine::Vec3 pos = transform().position();
    if (!(std::abs(pos.z) < maxZPos))
        return;
    FindTarget();
    const engine::Vec3 forward = transform().forward();
    if (unitGFX) {
        // The body does not turn in a fight: its look rotation is worked out again only when
        // its forward direction changes.
        if (forward != m_homeOf) {
            m_homeOf = forward;
            m_home = engine::math::LookRotation(engine::math::Normalize(forward));
        }
        const float t = Data().rotateSpeed * time().deltaTime();
        if (!Repeats(m_homeTurn, TurnInputs({m_home.w, m_home.x, m_home.y, m_home.z, 0.f, 0.f}, t),
                     *unitGFX)) {
            unitGFX->SetRotation(engine::math::Slerp(unitGFX->rotation(), m_home, t));
            Kept(m_homeTurn, *unitGFX);
        }
    }
    const bool blocked =
        combat::RaycastAny(scene(), pos + engine::math::kUp * kBlockRayLift, forward, Bound, teamLayer);
    movement = forward * (blocked ? kBlockedSpeedFactor : 1.f);
}

void Unit::OnPhysicsStep() {
    if (rb)
        combat::SetVelocity(*rb, movement * Data().moveSpeed);
}

void Unit::AimingTest(engine::Vec3 pos, bool hasDeviation) {
    if (hasDeviation)
        pos += deviation;
    // Aim from the muzzle: the line of fire starts there, so the turret turns until that
    // line meets the aim point. Aiming from the root would leave the fire ray parallel to
    // the aim line and above it by the muzzle's height, passing over low hulls.
    const engine::Vec3 own = firePoint ? firePoint->position() : transform().position();
    if (aimingIgnoreY)
        pos.y = own.y;
    if (!unitGFX)
        return;
    const float t = Data().rotateSpeed * time().deltaTime();
    if (Repeats(m_aimTurn, TurnInputs({pos.x, pos.y, pos.z, own.x, own.y, own.z}, t), *unitGFX))
        return;
    const engine::Vec3 dir = engine::math::Normalize(pos - own);
    unitGFX->SetRotation(engine::math::Slerp(unitGFX->rotation(), engine::math::LookRotation(dir), t));
    Kept(m_aimTurn, *unitGFX);
}

std::array<float, 15> Unit::TurnInputs(std::array<float, 6> goal, float t) const {
    const engine::Quat from = unitGFX->rotation();
    // The world rotation is turned into a local one through the parent's.
    const engine::Quat parent = unitGFX->parent() ? unitGFX->parent()->rotation() : engine::math::Identity();
    return {goal[0], goal[1], goal[2],  goal[3],  goal[4],  goal[5],  from.w, from.x,
            from.y,  from.z,  parent.w, parent.x, parent.y, parent.z, t};
}

bool Unit::Repeats(TurnMemo& memo, const std::array<float, 15>& inputs, const engine::Transform& part) {
    // Bits, not values: -0 and 0 (or two NaNs) may turn out differently.
    const engine::Quat local = part.localRotation();
    if (memo.valid && std::memcmp(memo.inputs.data(), inputs.data(), sizeof inputs) == 0 &&
        std::memcmp(&memo.result, &local, sizeof local) == 0)
        return true;
    memo.inputs = inputs;
    return false;
}

void Unit::Kept(TurnMemo& memo, const engine::Transform& part) {
    memo.result = part.localRotation();
    memo.valid = true;
}

bool Unit::Fire(float rayExtra) {
    ITarget* target = currentTarget.get();
    if (!firePoint || !target)
        return false;
    const UnitDataSO& data = Data();
    combat::Hit hit;
    if (!combat::Raycast(scene(), firePoint->position(), firePoint->forward(), data.attackRange + rayExtra,
                         Identity->TargetLayer, hit))
        return false;
    if (hit.transform != &target->Transform())
        return false;
    nextAttackTime = LevelTime() + data.attack.Value();
    if (ProjectileBehaviour* p =
            engine::Spawn(Identity->projectile, firePoint->position(), firePoint->rotation()))
        p->Damage = data.Damage;
    if (AudioManager* audio = AudioManager::Instance())
        audio->Shoot(data.FXType);
    return true;
}

void Unit::Shoot() {
    if (!Fire(kShootRayExtra))
        return;
    if (vfxMuzzle)
        vfxMuzzle->Play();
    if (anim)
        anim->Play();
}

void Unit::TakeDamage(int damage) {
    // A unit dies once: hits that arrive after its death (a second projectile of the same
    // step) are ignored.
    if (m_dead)
        return;
    currentHealth -= damage;
    if (TeamBase)
        TeamBase->UnitTakeDamage(this, damage);
    if (currentHealth <= 0)
        OnDead();
    else if (healthbar)
        healthbar->SetHealth(float(currentHealth) / float(Data().MaxHealth));
}

void Unit::OnDead() {
    if (m_dead)
        return;
    m_dead = true;
    if (TeamBase)
        TeamBase->UnitDead(this);
    if (CameraShaker* shaker = CameraShaker::Main(scene()))
        shaker->ShakeOnce(1.f, 5.f, 0.2f, 0.2f);
    const engine::Vec3 at = targetPoint ? targetPoint->position() : transform().position();
    if (VFXManager* vfx = VFXManager::Instance())
        vfx->Explosion(at, Data().FXType);
    if (AudioManager* audio = AudioManager::Instance())
        audio->Explosion(Data().FXType);
    if (VibrationManager* vibration = VibrationManager::Instance())
        vibration->UnitDead();
    Disable();
}

void Unit::Disable() {
    SetEnabled(false);
    if (col)
        combat::SetTrigger(*col, true);
    if (healthbar)
        healthbar->Disable();
    if (gameObject().activeInHierarchy())
        engine::Despawn(gameObject());
}

void Unit::SetPosition(engine::Vec3 position) {
    if (rb)
        combat::MovePosition(*rb, position);
    else
        transform().SetPosition(position);
}

void Unit::OnSpawn() {
    m_dead = false;
}

void Unit::OnDespawn() {
    // The bar stands apart from its unit (it follows by position only): a unit merged away,
    // sold or cleared at a level's set-up takes its bar with it, or the bar fades on where the
    // unit stood.
    if (healthbar)
        healthbar->Disable();
}
