/*
 * Drives a tank from two stored inputs, with two controllers that fill them in. Every frame a
 * controller copies its target's position, clamps it to a lane and passes both points to Steer,
 * which turns the turret and sets the inputs. The physics step then turns those inputs into body
 * velocities, and they stay in force until they are set again. Firing has its own time check, so
 * it can be requested every frame.
 */
#include "combat/TankOLD.h"

#include "army/UnitDataSO.h"
#include "combat/CombatPhysics.h"
#include "combat/ProjectileBehaviour.h"
#include "combat/TankDust.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animation.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/pool/Templates.h"
#include "foundation/Vector3Extensions.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kStopDistanceZ = 3.f;
constexpr float kTargetScatter = 4.f;
constexpr float kPushBack = 4.f;
constexpr float kV2TurnGain = 5.f;

// The steering shared by both controllers: drive at the lane-clamped aim point, or stop
// within kStopDistanceZ of the target in z.
// Returns true when the tank stopped.
bool Steer(TankOLD& tank, engine::Vec3 targetPosition, engine::Vec3 aimPoint, float turnGain) {
    // Aims before the distance test, so the turret keeps tracking while the tank is stopped.
    tank.Aiming(targetPosition);
    const engine::Transform& t = tank.transform();
    const engine::Vec3 dir = engine::math::Normalize(aimPoint - t.position());
    if (std::abs(t.position().z - targetPosition.z) > kStopDistanceZ) {
        // Drives in reverse when the aim point lies behind, so the body never has to turn more
        // than a quarter circle to line up.
        const float forward = glm::dot(dir, t.forward()) > 0.f ? 1.f : -1.f;
        const engine::Vec3 reference = t.forward() * forward;
        float angle = engine::math::Angle(reference, dir);
        // Angle has no sign; the cross product's upward part tells which way to turn.
        if (glm::dot(glm::cross(reference, dir), engine::math::kUp) < 0.f)
            angle = -angle;
        // An angle of 30 at a 0.02 s step gives 0.6 with gain 1, and 3, cut to 1, with gain 5.
        const float turn = std::clamp(angle * tank.time().deltaTime() * turnGain, -1.f, 1.f);
        tank.SetInputs(forward, turn);
        return false;
    }
    // The inputs are untouched here, so the caller must zero them or the tank rolls on.
    return true;
}

} // namespace

engine::Vec3 TankOLD::Position() const {
    return transform().position();
}

engine::Transform& TankOLD::Transform() const {
    return transform();
}

void TankOLD::OnEnable() {
    // Without data the health is 0 and the tank counts as dead.
    health = Data ? Data->MaxHealth : 0;
}

bool TankOLD::CanShoot() const {
    return nextShootTime < time().realtimeSinceStartup();
}

void TankOLD::SetInputs(float forward, float turn) {
    FlipDustsForDrive(forward, IsReversing, Dusts);
    forwardInput = forward;
    turnInput = turn;
}

void TankOLD::Aiming(engine::Vec3 pos) {
    const engine::Vec3 own = transform().position();
    pos.y = own.y;
    const engine::Vec3 dir = engine::math::Normalize(pos - own);
    if (tankTurret && Data)
        tankTurret->SetRotation(engine::math::Slerp(tankTurret->rotation(), engine::math::LookRotation(dir),
                                                    2.f * Data->rotateSpeed * time().deltaTime()));
}

void TankOLD::Shoot() {
    const double now = time().realtimeSinceStartup();
    if (!(nextShootTime < now) || !Data)
        return;
    // Counted from this shot, not from the previous due time, so a late shot is not followed by a
    // burst.
    nextShootTime = now + double(Data->attack.Value());
    if (anim)
        anim->Play();
    if (vfxMuzzle)
        vfxMuzzle->Play();
    if (firePoint)
        if (ProjectileBehaviour* p = engine::Spawn(projectile, firePoint->position(), firePoint->rotation()))
            p->Damage = Data->Damage;
}

void TankOLD::TakeDamage(int damage) {
    health -= damage;
    if (health <= 0)
        Die();
}

void TankOLD::Die() {
    scene().Destroy(gameObject());
}

void TankOLD::OnPhysicsStep() {
    if (!rb || !Data)
        return;
    // Both velocities are overwritten each step rather than added to, so zero inputs halt the
    // body.
    combat::SetAngularVelocity(*rb, {0.f, turnInput * Data->rotateSpeed, 0.f});
    combat::SetVelocity(*rb, transform().forward() * (forwardInput * Data->moveSpeed));
}

void TankAI::OnEnable() {
    // Health is set here again because this override does not call the base version.
    health = Data ? Data->MaxHealth : 0;
    unitLine = transform().position().x;
    SetTargetPosition();
}

void TankAI::SetTargetPosition() {
    const engine::Vec3 base = target ? target->position() : engine::Vec3(0.f);
    // This scattered point lasts only until the first update that has a target, which replaces it
    // with the exact position.
    targetPosition = Drovak::Vector3Extensions::Rnd(base, kTargetScatter, std::nullopt, kTargetScatter);
}

engine::Vec3 TankAI::GetTargetPosition() const {
    // Lane -2 allows x from -2.5 to 2.5, so the tank may cross to the mirrored lane.
    const float half = std::abs(unitLine) + MAX_LINE_CHANGE;
    engine::Vec3 p = targetPosition;
    p.x = std::clamp(p.x, -half, half);
    return p;
}

void TankAI::OnUpdate() {
    if (!target)
        return;
    targetPosition = target->position();
    if (Steer(*this, targetPosition, GetTargetPosition(), 1.f))
        SetInputs(0.f, 0.f);
}

void TankAI::OnCollisionEnter(const engine::Collision& collision) {
    engine::Transform* other = combat::BodyTransformOf(collision);
    if (!other || other != target)
        return;
    targetPosition = (transform().position() - other->position()) * kPushBack;
    engine::Log::Info(other->gameObject().name());
}

void TankAIV2::OnEnable() {
    test = 123;
    engine::Log::Info(std::to_string(test));
    health = Data ? Data->MaxHealth : 0;
    unitXLine = transform().position().x;
}

engine::Vec3 TankAIV2::GetTargetPosition() const {
    engine::Vec3 p = targetPosition;
    // Lane -2 allows only -2.5 to -1.5 here.
    p.x = std::clamp(p.x, unitXLine - MAX_LINE_CHANGE, unitXLine + MAX_LINE_CHANGE);
    return p;
}

void TankAIV2::OnUpdate() {
    if (!target)
        return;
    targetPosition = target->position();
    if (Steer(*this, targetPosition, GetTargetPosition(), kV2TurnGain)) {
        // Called on every stopped frame; the time check inside Shoot sets the actual rate.
        Shoot();
        SetInputs(0.f, 0.f);
    }
}
