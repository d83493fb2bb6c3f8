/*
 * Adds a turret and a lane to the fight loop inherited from Unit. Enabling records the lane and
 * opens the fight, and the base update then picks targets, turns the turret through unitGFX and
 * shoots. The drive inputs and the lane-clamped aim point are set and read by callers outside that
 * loop.
 */
#include "combat/Tank.h"

#include "army/UnitDataSO.h"
#include "combat/TankDust.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animation.h"
#include "engine/fx/ParticleEffect.h"
#include "presentation/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
constexpr float kShootXRayExtra = 1.f;
}

void Tank::OnCreate() {
    // The turret is what the fight loop turns.
    if (!unitGFX)
        unitGFX = tankTurret;
}

void Tank::OnEnable() {
    Unit::OnEnable();
    unitXLine = transform().position().x;
    // Unit's update only clears the movement request while this is false.
    CanFight = true;
}

void Tank::OnDisable() {
    Unit::OnDisable();
    // Turns the turret back in line with the body, so the next fight does not begin with an old
    // aim.
    if (tankTurret)
        tankTurret->SetLocalRotation(engine::math::Identity());
    CanFight = false;
}

void Tank::OnUpdate() {
    Unit::OnUpdate();
}

void Tank::OnShoot() {
    throw std::logic_error("Tank::OnShoot is not implemented");
}

void Tank::OnSelect() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->EngineGas();
}

void Tank::Aiming(engine::Vec3 pos, bool hasDeviation) {
    if (hasDeviation) {
        pos.x += deviation.x;
        pos.z += deviation.z;
    }
    const engine::Vec3 own = transform().position();
    // Levelling the aim point with the tank keeps the turret from pitching.
    pos.y = own.y;
    const engine::Vec3 dir = engine::math::Normalize(pos - own);
    // Covers a fraction of the remaining turn: rotateSpeed 5 at 0.02 s gives 0.2.
    if (tankTurret)
        tankTurret->SetRotation(engine::math::Slerp(tankTurret->rotation(), engine::math::LookRotation(dir),
                                                    2.f * Data().rotateSpeed * time().deltaTime()));
}

void Tank::ShootX() {
    // Effects play only if Fire found the target in line and shot.
    if (!Fire(kShootXRayExtra))
        return;
    if (vfxMuzzle)
        vfxMuzzle->Play();
    if (anim)
        anim->Play();
}

void Tank::SetInputs(float forward, float turn) {
    FlipDustsForDrive(forward, IsReversing, Dusts);
    forwardInput = forward;
    turnInput = turn;
}

engine::Vec3 Tank::GetVirtualTargetPosition() const {
    ITarget* target = currentTarget.get();
    engine::Vec3 p = target ? target->Position() : transform().position();
    // Lane 2 with a target at x 5 gives 2.5.
    p.x = std::clamp(p.x, unitXLine - MAX_LINE_CHANGE, unitXLine + MAX_LINE_CHANGE);
    return p;
}
