#pragma once

#include "engine/core/Component.h"

#include <functional>

namespace engine {

class EffectSystem;

// A particle emitter. Headless it has no particles to draw, only its timing: once played it
// runs for `duration` seconds of game time (forever when looping) and then stops by itself,
// telling `onStopped` if set. Drawing goes through the scene's effect back end.
class ParticleEffect : public Component {
public:
    // Seconds from Play until the last particle is gone.
    float duration = 1.f;
    bool loop = false;
    // Starts whenever the object becomes active (pooled effects play when spawned).
    bool playOnEnable = false;
    // Set once at set-up (not per use): the stop notification.
    std::function<void()> onStopped;

    // Restarts the effect (and, with withChildren, every effect below it).
    void Play(bool withChildren = true);
    // Stops emitting; with clear, the live particles vanish too. Either way the effect
    // reports its stop.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);

    bool isPlaying() const { return m_playing; }
    // Headless stand-in for the number of live particles: 1 while playing, 0 once cleared or
    // finished.
    int particleCount() const { return m_particles; }
    float elapsed() const { return m_elapsed; }
    int playCount() const { return m_playCount; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void PlaySelf();
    void StopSelf(bool clear);
    void Finish();
    EffectSystem* System();

    EffectSystem* m_system = nullptr;
    bool m_systemLooked = false;
    bool m_playing = false;
    int m_particles = 0;
    float m_elapsed = 0.f;
    int m_playCount = 0;
};

} // namespace engine
