#include "combat/Drone.h"

#include "engine/core/Transform.h"

void Drone::OnCreate() {
    rotorCount = int(Rotors.size());
}

void Drone::OnEnable() {
    Unit::OnEnable();
    inAir = false;
    CanFight = false;
}

void Drone::OnDisable() {
    Unit::OnDisable();
}

void Drone::OnUpdate() {
    Unit::OnUpdate();
}

void Drone::OnSelect() {}
void Drone::Aiming(engine::Vec3, bool) {}
void Drone::ShootX() {}
void Drone::NewAltitude() {}
void Drone::OnSpawn() {
    if (droneGFX)
        droneGFX->SetLocalRotation(engine::math::Identity());
}
