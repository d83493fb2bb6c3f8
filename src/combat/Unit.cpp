#include "combat/Unit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

// First cut: identity and state for the bases. The fight loop lands with physics and the
// catalogue.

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

void Unit::TakeDamage(int damage) {
    currentHealth -= damage;
    if (currentHealth <= 0)
        OnDead();
}

void Unit::Shoot() {}
void Unit::AimingTest(engine::Vec3, bool) {}
void Unit::FindTarget() {}
void Unit::SetPosition(engine::Vec3 position) {
    transform().SetPosition(position);
}

void Unit::OnDead() {
    Disable();
}

void Unit::Disable() {
    SetEnabled(false);
}

void Unit::OnEnable() {
    currentTarget = nullptr;
}

void Unit::OnDisable() {}
void Unit::OnUpdate() {}
void Unit::OnPhysicsStep() {}
