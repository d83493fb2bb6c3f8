#include "combat/Tank.h"

#include "engine/core/Transform.h"

#include <stdexcept>

void Tank::OnEnable() {
    Unit::OnEnable();
    unitXLine = transform().position().x;
    CanFight = true;
}

void Tank::OnDisable() {
    Unit::OnDisable();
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

void Tank::OnSelect() {}
void Tank::Aiming(engine::Vec3, bool) {}
void Tank::ShootX() {}
void Tank::SetInputs(float forward, float turn) {
    forwardInput = forward;
    turnInput = turn;
}
engine::Vec3 Tank::GetVirtualTargetPosition() const {
    return currentTarget ? currentTarget->Position() : transform().position();
}
