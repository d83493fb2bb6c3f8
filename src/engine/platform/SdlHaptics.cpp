/*
 * Finds the first haptic device that can do simple rumble, keeps it open until destruction and
 * plays timed rumbles on it. Initialize must run first: until it has found a device, Vibrate
 * returns without doing anything.
 */
#include "engine/platform/SdlHaptics.h"

#include <SDL.h>

namespace engine::platform {

SdlHapticsBackend::~SdlHapticsBackend() {
    if (m_haptic)
        SDL_HapticClose(m_haptic);
    if (m_ownsSubsystem)
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHapticsBackend::Initialize() {
    if (m_initialized)
        return;
    // Set before the first attempt, so a failure is final: later calls return at once and m_status
    // keeps the reason.
    m_initialized = true;
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            m_status = std::string("no haptics: ") + SDL_GetError();
            return;
        }
        // Tells the destructor to shut down just what was started here.
        m_ownsSubsystem = true;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h)
            continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            m_haptic = h;
            const char* name = SDL_HapticName(i);
            m_status = std::string("rumble on ") + (name ? name : "a haptic device");
            return;
        }
        SDL_HapticClose(h);
    }
    m_status = "no haptic device";
}

void SdlHapticsBackend::Vibrate(int milliseconds) {
    if (!m_haptic || milliseconds <= 0)
        return;
    // A new request restarts the rumble: ten deaths in one frame feel like one long buzz.
    SDL_HapticRumblePlay(m_haptic, kStrength, Uint32(milliseconds));
}

} // namespace engine::platform
