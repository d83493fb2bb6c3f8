#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/Subsystem.h"

#include <memory>

namespace engine {

class Scene;

// The scene's sound output. Holds the back end every audio source plays through; without
// one added to the scene, sources fall silent.
class AudioSystem final : public Subsystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend) : m_backend(std::move(backend)) {}

    AudioBackend& backend() const { return *m_backend; }
    template <class T> T* backendAs() const { return dynamic_cast<T*>(m_backend.get()); }

    // The scene's system, or null when it has none.
    static AudioSystem* Of(const Scene& scene);

private:
    std::unique_ptr<AudioBackend> m_backend;
};

} // namespace engine
