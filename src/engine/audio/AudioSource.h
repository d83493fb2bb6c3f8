#pragma once

#include "engine/core/Component.h"

namespace engine {

struct AudioClip;
class AudioSystem;

// One source that plays overlapping one-shot clips through the scene's audio system.
class AudioSource : public Component {
public:
    float volume = 1.f;

    // A null clip plays nothing.
    void PlayOneShot(const AudioClip* clip);

private:
    AudioSystem* m_system = nullptr;
};

} // namespace engine
