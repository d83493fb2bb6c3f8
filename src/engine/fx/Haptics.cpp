/*
 * Counts vibrations, logs their durations up to the log's capacity, and finds a scene's haptics
 * system.
 */
#include "engine/fx/Haptics.h"

#include "engine/core/Scene.h"

namespace engine {

void RecordingHapticsBackend::Vibrate(int milliseconds) {
    ++m_total;
    if (m_log.size() < m_log.capacity())
        m_log.push_back(milliseconds);
}

void RecordingHapticsBackend::Clear() {
    // Capacity survives clear(), so logging can resume.
    m_log.clear();
    m_total = 0;
}

HapticsSystem* HapticsSystem::Of(const Scene& scene) {
    return scene.GetSubsystem<HapticsSystem>();
}

} // namespace engine
