#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"

namespace engine {

void AudioSource::PlayOneShot(const AudioClip* clip) {
    if (!clip)
        return;
    // Looked up on first use: the system may be added after the source.
    if (!m_system)
        m_system = AudioSystem::Of(scene());
    if (m_system)
        m_system->backend().PlayOneShot(*clip, volume);
}

} // namespace engine
