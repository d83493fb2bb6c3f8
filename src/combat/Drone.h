#pragma once

#include "combat/Unit.h"
#include "engine/core/MathUtil.h"
#include "foundation/RandomRangeFloat.h"

#include <vector>

// A flying unit: climbs to a cruising altitude drawn for each fight before it may fight,
// spins its rotors and turns its whole body to aim.
class Drone : public Unit {
public:
    engine::Transform* droneGFX = nullptr;
    // Degrees per frame, about each rotor's own axes.
    engine::Vec3 RotorSpeed{0.f, 20.f, 0.f};
    engine::ParticleEffect* muzzleFlash = nullptr;
    // Cruising altitudes, world y.
    RandomRangeFloat flyRange;
    float targetAltitude = 0.f;
    std::vector<engine::Transform*> Rotors;
    int rotorCount = 0;
    bool inAir = false;

    void OnShoot() override {}
    void OnSelect() override;
    void Aiming(engine::Vec3 pos, bool hasDeviation) override;
    void ShootX();
    void NewAltitude();
    void OnSpawn() override;
    void OnDespawn() override {}

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    // RotorSpeed as a rotation, and the RotorSpeed it was made from.
    engine::Quat m_spin{1.f, 0.f, 0.f, 0.f};
    engine::Vec3 m_spinOf{0.f};
};
