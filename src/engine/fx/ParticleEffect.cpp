/*
 * Runs an effect as a timer. Playing resets the state and tells the back end, updates add game
 * time until the duration is reached, and finishing resets the state, tells the back end and then
 * calls the listener. The public calls act on this effect first and then, if asked, on those below
 * it.
 */
#include "engine/fx/ParticleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/fx/EffectBackend.h"

namespace engine {

namespace {
// Goes depth first, and also descends through objects that have no effect themselves.
template <class F> void ForChildEffects(const Transform& t, F&& f) {
    for (const Transform* c : t.children()) {
        if (ParticleEffect* e = c->gameObject().GetComponent<ParticleEffect>())
            f(*e);
        ForChildEffects(*c, f);
    }
}
} // namespace

EffectSystem* ParticleEffect::System() {
    if (!m_systemLooked) {
        m_system = EffectSystem::Of(scene());
        // Only a found system is cached; after a null result the next call looks again.
        m_systemLooked = m_system != nullptr;
    }
    return m_system;
}

void ParticleEffect::Play(bool withChildren) {
    PlaySelf();
    if (withChildren)
        ForChildEffects(transform(), [](ParticleEffect& e) { e.PlaySelf(); });
}

void ParticleEffect::Stop(bool withChildren, bool clear) {
    StopSelf(clear);
    if (withChildren)
        ForChildEffects(transform(), [clear](ParticleEffect& e) { e.StopSelf(clear); });
}

void ParticleEffect::Clear(bool withChildren) {
    m_particles = 0;
    if (withChildren)
        ForChildEffects(transform(), [](ParticleEffect& e) { e.m_particles = 0; });
}

void ParticleEffect::PlaySelf() {
    m_playing = true;
    m_particles = 1;
    m_elapsed = 0.f;
    ++m_playCount;
    if (EffectSystem* s = System())
        s->backend().Played(*this);
}

void ParticleEffect::StopSelf(bool clear) {
    if (clear)
        m_particles = 0;
    // An effect that is not playing reports no stop, so a second Stop is silent.
    if (m_playing)
        Finish();
}

void ParticleEffect::Finish() {
    m_playing = false;
    m_particles = 0;
    if (EffectSystem* s = System())
        s->backend().Stopped(*this);
    // Comes last because the listener may play the effect again, and resetting the state
    // afterwards would undo that.
    if (onStopped)
        onStopped();
}

void ParticleEffect::OnEnable() {
    if (playOnEnable)
        PlaySelf();
}

void ParticleEffect::OnDisable() {
    // A deactivated emitter loses its particles without reporting a stop (the pool
    // deactivates effects it takes back).
    m_playing = false;
    m_particles = 0;
}

void ParticleEffect::OnUpdate() {
    if (!m_playing || loop)
        return;
    m_elapsed += time().deltaTime();
    // With a duration of 1 and frames of 0.4 s, the third update reaches 1.2 and finishes.
    if (m_elapsed >= duration)
        Finish();
}

} // namespace engine
