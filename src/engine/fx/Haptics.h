#pragma once

#include "engine/core/Subsystem.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Scene;

// The device's vibrator: SDL haptics with the window, the recorder headless.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Initialize() = 0;
    virtual void Vibrate(int milliseconds) = 0;
};

// Remembers vibrations for tests; the log is reserved and stops growing at its capacity.
class RecordingHapticsBackend final : public HapticsBackend {
public:
    explicit RecordingHapticsBackend(std::size_t capacity = 1024) { m_log.reserve(capacity); }

    void Initialize() override { ++m_initializeCount; }
    void Vibrate(int milliseconds) override;

    int initializeCount() const { return m_initializeCount; }
    const std::vector<int>& log() const { return m_log; }
    std::size_t totalVibrations() const { return m_total; }
    void Clear();

private:
    std::vector<int> m_log;
    std::size_t m_total = 0;
    int m_initializeCount = 0;
};

// The scene's vibration output.
class HapticsSystem final : public Subsystem {
public:
    explicit HapticsSystem(std::unique_ptr<HapticsBackend> backend) : m_backend(std::move(backend)) {}

    HapticsBackend& backend() const { return *m_backend; }
    template <class T> T* backendAs() const { return dynamic_cast<T*>(m_backend.get()); }
    static HapticsSystem* Of(const Scene& scene);

private:
    std::unique_ptr<HapticsBackend> m_backend;
};

} // namespace engine
