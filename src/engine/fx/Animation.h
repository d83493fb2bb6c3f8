#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {

// A simple clip player (a recoil, a part spinning on). Headless it only keeps its state; the renderer
// will sample the clip later.
class Animation : public Component {
public:
    std::string clip;
    bool loop = false;
    // One play of a non-looping clip, in seconds of game time.
    float length = 0.5f;

    void Play();
    void Stop();
    bool isPlaying() const { return m_playing; }
    int playCount() const { return m_playCount; }
    float normalizedTime() const { return length > 0.f ? m_elapsed / length : 1.f; }

protected:
    void OnUpdate() override;
    void OnDisable() override { m_playing = false; }

private:
    bool m_playing = false;
    int m_playCount = 0;
    float m_elapsed = 0.f;
};

} // namespace engine
