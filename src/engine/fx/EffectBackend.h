#pragma once

#include "engine/core/MathUtil.h"
#include "engine/core/Subsystem.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ParticleEffect;
class Scene;

// Draws particle effects: the renderer with the window, the recorder headless.
class EffectBackend {
public:
    virtual ~EffectBackend() = default;
    virtual void Played(const ParticleEffect& effect) = 0;
    virtual void Stopped(const ParticleEffect& effect) = 0;
};

// Remembers which effects started where, for tests. The log is reserved and stops growing
// at its capacity (later plays are only counted).
class RecordingEffectBackend final : public EffectBackend {
public:
    struct Entry {
        const ParticleEffect* effect;
        Vec3 position;
    };

    explicit RecordingEffectBackend(std::size_t capacity = 1024) { m_log.reserve(capacity); }

    void Played(const ParticleEffect& effect) override;
    void Stopped(const ParticleEffect&) override { ++m_stopped; }

    const std::vector<Entry>& log() const { return m_log; }
    std::size_t totalPlayed() const { return m_total; }
    std::size_t totalStopped() const { return m_stopped; }
    // Logged plays of effects whose object has this name.
    std::size_t CountOf(const std::string& objectName) const;
    void Clear();

private:
    std::vector<Entry> m_log;
    std::size_t m_total = 0;
    std::size_t m_stopped = 0;
};

class EffectSystem final : public Subsystem {
public:
    explicit EffectSystem(std::unique_ptr<EffectBackend> backend) : m_backend(std::move(backend)) {}

    EffectBackend& backend() const { return *m_backend; }
    template <class T> T* backendAs() const { return dynamic_cast<T*>(m_backend.get()); }
    static EffectSystem* Of(const Scene& scene);

private:
    std::unique_ptr<EffectBackend> m_backend;
};

} // namespace engine
