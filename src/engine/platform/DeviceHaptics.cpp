/*
 * Chooses the haptics backend at compile time, so a build includes and constructs just one.
 */
#include "engine/platform/DeviceHaptics.h"

#if defined(__EMSCRIPTEN__)
#include "engine/platform/web/Page.h"
#else
#include "engine/platform/SdlHaptics.h"
#endif

namespace engine::platform {

std::unique_ptr<HapticsBackend> OpenDeviceHaptics() {
#if defined(__EMSCRIPTEN__)
    return std::make_unique<web::BrowserHapticsBackend>();
#else
    // Any build without Emscripten takes this branch; the caller owns the result.
    return std::make_unique<SdlHapticsBackend>();
#endif
}

} // namespace engine::platform
