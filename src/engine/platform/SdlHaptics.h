#pragma once

#include "engine/fx/Haptics.h"

#include <string>

struct _SDL_Haptic;

namespace engine::platform {

// Rumble through SDL's haptics where a device has it (a pad, a phone's vibrator); without
// one, vibrations do nothing. The game's vibration switch is read before each request.
class SdlHapticsBackend final : public HapticsBackend {
public:
    static constexpr float kStrength = 0.6f;

    SdlHapticsBackend() = default;
    ~SdlHapticsBackend() override;
    SdlHapticsBackend(const SdlHapticsBackend&) = delete;
    SdlHapticsBackend& operator=(const SdlHapticsBackend&) = delete;

    // Opens the first device that can rumble; once.
    void Initialize() override;
    void Vibrate(int milliseconds) override;

    bool hasDevice() const { return m_haptic != nullptr; }
    // What Initialize found ("no haptic device", the device's name).
    const std::string& status() const { return m_status; }

private:
    _SDL_Haptic* m_haptic = nullptr;
    bool m_initialized = false;
    bool m_ownsSubsystem = false;
    std::string m_status = "not initialised";
};

} // namespace engine::platform
