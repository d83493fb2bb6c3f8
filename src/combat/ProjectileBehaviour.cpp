/*
 * Each physics step moves the shot, casts along the path just covered, and then either ends the
 * flight or adds the step to the timer. Enabling clears that timer, so a reused object starts with
 * its full flight time.
 */
#include "combat/ProjectileBehaviour.h"

#include "combat/CombatPhysics.h"
#include "combat/ITarget.h"
#include "combat/ProjectileDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/pool/Templates.h"
#include "presentation/VFXManager.h"

void ProjectileBehaviour::OnEnable() {
    autoRemoveTimer = 0.f;
}

void ProjectileBehaviour::RemoveProjectile() {
    // An object that is already inactive is not handed to the pool again.
    if (gameObject().activeInHierarchy())
        engine::Despawn(gameObject());
}

void ProjectileBehaviour::OnPhysicsStep() {
    if (!data)
        return;
    const float dt = time().deltaTime();
    const engine::Vec3 start = transform().position();
    const engine::Vec3 end = start + transform().forward() * (data->movementSpeed * dt);
    // At speed 20 and a 0.02 s step the segment is 0.4 units.
    transform().SetPosition(end);
    combat::Hit hit;
    if (combat::Linecast(scene(), start, end, data->layerMask, hit)) {
        if (hit.transform)
            if (ITarget* target = hit.transform->gameObject().GetComponent<ITarget>())
                target->TakeDamage(Damage);
        if (VFXManager* vfx = VFXManager::Instance())
            vfx->Spark(hit.point, sparkSize);
        RemoveProjectile();
        return;
    }
    autoRemoveTimer += dt;
    if (autoRemoveTimer >= data->autoRemoveCountdown)
        RemoveProjectile();
}
