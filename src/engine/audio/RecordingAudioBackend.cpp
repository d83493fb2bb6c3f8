/*
 * Counts plays without limit but logs them only while there is room, so the total can exceed the
 * log's size.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>

namespace engine {

void RecordingAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
    ++m_total;
    // Clear() keeps the vector's capacity, so the log can fill up again afterwards.
    if (m_log.size() < m_log.capacity())
        m_log.push_back({&clip, volume});
}

std::size_t RecordingAudioBackend::CountOf(std::string_view clipName) const {
    return std::size_t(
        std::count_if(m_log.begin(), m_log.end(), [&](const Played& p) { return p.clip->name == clipName; }));
}

void RecordingAudioBackend::Clear() {
    m_log.clear();
    m_total = 0;
}

} // namespace engine
