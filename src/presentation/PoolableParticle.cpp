/*
 * Hooks the effect's stop callback at creation and despawns the object from it, unless the object
 * is already inactive.
 */
#include "presentation/PoolableParticle.h"

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/pool/Templates.h"

void PoolableParticle::OnCreate() {
    if (!effect)
        effect = GetComponent<engine::ParticleEffect>();
    if (effect)
        effect->onStopped = [this] { OnParticleSystemStopped(); };
}

void PoolableParticle::OnParticleSystemStopped() {
    if (gameObject().activeInHierarchy())
        engine::Despawn(gameObject());
}
