#pragma once

#include "engine/fx/Haptics.h"

#include <memory>

namespace engine::platform {

// The vibrator of the device the game plays on: SDL's haptics on the desktop (a pad, a
// phone's vibrator), the browser's vibration call in a web page.
std::unique_ptr<HapticsBackend> OpenDeviceHaptics();

} // namespace engine::platform
