#pragma once

namespace engine::platform {

// Whether this build can start threads. The desktop can; a web page built without them (a
// page served with no cross-origin isolation has no SharedArrayBuffer) has only its own.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

} // namespace engine::platform
