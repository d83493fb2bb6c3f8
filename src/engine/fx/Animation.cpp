/*
 * Counts play time and stops once length is reached; with loop set, the elapsed time keeps growing
 * without wrapping.
 */
#include "engine/fx/Animation.h"

#include "engine/core/Time.h"

namespace engine {

// Restarts from zero even while already playing.
void Animation::Play() {
    m_playing = true;
    m_elapsed = 0.f;
    ++m_playCount;
}

void Animation::Stop() {
    m_playing = false;
    m_elapsed = 0.f;
}

void Animation::OnUpdate() {
    if (!m_playing)
        return;
    m_elapsed += time().deltaTime();
    if (!loop && m_elapsed >= length)
        m_playing = false;
}

} // namespace engine
