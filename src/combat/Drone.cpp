#include "combat/Drone.h"

#include "army/UnitDataSO.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animation.h"
#include "engine/fx/ParticleEffect.h"
#include "presentation/AudioManager.h"

#include <cmath>

namespace {
constexpr float kAltitudeBand = 0.1f;
constexpr float kFirstShotDelay = 0.5f;
constexpr float kClimbFactor = 2.f;
constexpr float kShootXRayExtra = 10.f;
} // namespace

void Drone::OnCreate() {
    // The whole body turns to aim; its muzzle flash is the shot effect.
    if (!unitGFX)
        unitGFX = droneGFX;
    if (!vfxMuzzle)
        vfxMuzzle = muzzleFlash;
    rotorCount = int(Rotors.size());
}

void Drone::OnEnable() {
    Unit::OnEnable();
    NewAltitude();
    inAir = false;
    if (anim)
        anim->Play();
    CanFight = false;
}

void Drone::OnDisable() {
    Unit::OnDisable();
    if (anim)
        anim->Stop();
}

void Drone::OnUpdate() {
    Unit::OnUpdate();
    // Per frame, not per second: the rotors spin faster at a higher frame rate. The spin's
    // rotation is worked out again only when RotorSpeed changes.
    if (RotorSpeed != m_spinOf) {
        m_spinOf = RotorSpeed;
        m_spin = engine::math::Euler(RotorSpeed);
    }
    for (int i = 0; i < rotorCount; ++i)
        Rotors[size_t(i)]->SetLocalRotation(Rotors[size_t(i)]->localRotation() * m_spin);
    const float y = transform().position().y;
    if (std::abs(y - targetAltitude) < kAltitudeBand) {
        if (!inAir)
            nextAttackTime = LevelTime() + kFirstShotDelay;
        inAir = true;
        CanFight = true;
    } else if (y < targetAltitude) {
        // The physics step multiplies by moveSpeed again: the climb is 2 x moveSpeed^2.
        movement = engine::math::kUp * Data().moveSpeed * kClimbFactor;
    } else {
        movement = -engine::math::kUp;
    }
}

void Drone::OnSelect() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->DroneGas();
}

void Drone::Aiming(engine::Vec3 pos, bool hasDeviation) {
    if (hasDeviation)
        pos += deviation;
    const engine::Vec3 dir = engine::math::Normalize(pos - transform().position());
    if (droneGFX)
        droneGFX->SetRotation(engine::math::Slerp(droneGFX->rotation(), engine::math::LookRotation(dir),
                                                  Data().rotateSpeed * time().deltaTime()));
}

void Drone::ShootX() {
    if (!Fire(kShootXRayExtra))
        return;
    if (muzzleFlash)
        muzzleFlash->Play();
}

void Drone::NewAltitude() {
    targetAltitude = flyRange.Value();
}

void Drone::OnSpawn() {
    Unit::OnSpawn();
    if (droneGFX)
        droneGFX->SetLocalRotation(engine::math::Identity());
}
