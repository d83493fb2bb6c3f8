#pragma once

#include "engine/core/Component.h"

namespace engine {
class ParticleEffect;
}

// Returns a pooled effect to the pool the moment its particle effect reports its stop.
class PoolableParticle : public engine::Component {
public:
    // The effect on the same object when left empty.
    engine::ParticleEffect* effect = nullptr;

protected:
    void OnCreate() override;

private:
    void OnParticleSystemStopped();
};
