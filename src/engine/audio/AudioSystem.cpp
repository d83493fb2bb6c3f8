/*
 * Finds the scene's audio system by looking it up by type.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/core/Scene.h"

namespace engine {

AudioSystem* AudioSystem::Of(const Scene& scene) {
    return scene.GetSubsystem<AudioSystem>();
}

} // namespace engine
