#pragma once

namespace engine {

struct AudioClip;

// Where sounds go: a device (SDL_mixer with the window) or the recorder (headless).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts the clip once, on top of whatever is playing.
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
};

} // namespace engine
