#pragma once

#include "engine/core/Component.h"
#include "foundation/FXType.h"

class ProjectileDataSO;

// A pooled shot: flies straight along its forward direction, sweeping the segment of each
// physics step with one line cast; the first collider on that segment ends it with a spark
// (and damage when it is a target). Times out when it meets nothing.
class ProjectileBehaviour : public engine::Component {
public:
    const ProjectileDataSO* data = nullptr;
    float autoRemoveTimer = 0.f;
    FXType sparkSize = FXType::Small;
    // Written by the shooter right after taking the projectile from the pool.
    int Damage = 0;

    void RemoveProjectile();

protected:
    void OnEnable() override;
    void OnPhysicsStep() override;
};
