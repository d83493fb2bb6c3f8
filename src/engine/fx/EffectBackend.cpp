/*
 * Counts plays and stores the early ones with their positions, and looks up the effect system of a
 * scene.
 */
#include "engine/fx/EffectBackend.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleEffect.h"

#include <algorithm>

namespace engine {

void RecordingEffectBackend::Played(const ParticleEffect& effect) {
    ++m_total;
    // At capacity the entry is dropped, so the vector does not reallocate.
    if (m_log.size() < m_log.capacity())
        m_log.push_back({&effect, effect.transform().position()});
}

std::size_t RecordingEffectBackend::CountOf(const std::string& objectName) const {
    return std::size_t(std::count_if(m_log.begin(), m_log.end(), [&](const Entry& e) {
        // The name is read through the stored pointer, so logged effects must still exist.
        return e.effect->gameObject().name() == objectName;
    }));
}

void RecordingEffectBackend::Clear() {
    m_log.clear();
    m_total = 0;
    m_stopped = 0;
}

EffectSystem* EffectSystem::Of(const Scene& scene) {
    return scene.GetSubsystem<EffectSystem>();
}

} // namespace engine
