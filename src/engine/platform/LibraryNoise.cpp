#include "engine/platform/LibraryNoise.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string_view>

namespace engine::platform {
namespace {

// The two handler types as the libraries declare them (alsa/error.h, wayland-util.h); their
// headers are not needed for two pointers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);
using WaylandLogHandler = void (*)(const char* fmt, va_list args);
using WaylandSetLogHandler = void (*)(WaylandLogHandler);

// The libraries and their handlers are the process's, and they call from threads of their own
// (SDL's audio thread), which run no world: their lines follow the log switch of the world
// that last routed them.
std::atomic<bool> g_wanted{true};

std::string_view TrimNewline(const char* text) {
    std::string_view s(text);
    while (!s.empty() && s.back() == '\n')
        s.remove_suffix(1);
    return s;
}

void AlsaError(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    if (!g_wanted.load(std::memory_order_relaxed))
        return;
    char message[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(message, sizeof message, fmt, args);
    va_end(args);
    char entry[768];
    std::snprintf(entry, sizeof entry, "ALSA lib %s:%d:(%s) %s%s%s", file ? file : "?", line,
                  function ? function : "?", message, err > 0 ? ": " : "", err > 0 ? std::strerror(err) : "");
    Log::Info(TrimNewline(entry));
}

void WaylandLog(const char* fmt, va_list args) {
    if (!g_wanted.load(std::memory_order_relaxed))
        return;
    char entry[512] = "wayland: ";
    const size_t prefix = std::strlen(entry);
    std::vsnprintf(entry + prefix, sizeof entry - prefix, fmt, args);
    Log::Info(TrimNewline(entry));
}

void SdlLog(void*, int, SDL_LogPriority priority, const char* message) {
    if (!g_wanted.load(std::memory_order_relaxed))
        return;
    char entry[512];
    std::snprintf(entry, sizeof entry, "SDL: %s", message ? message : "");
    if (priority >= SDL_LOG_PRIORITY_ERROR)
        Log::Error(TrimNewline(entry));
    else if (priority == SDL_LOG_PRIORITY_WARN)
        Log::Warning(TrimNewline(entry));
    else
        Log::Info(TrimNewline(entry));
}

// The library stays loaded for the rest of the run (SDL loads the same one later and unloads
// it at will; the handler must outlive every call that may reach it). A web page has no
// shared libraries (and its dlopen stops the page).
void* Pinned(const char* soname) {
#if defined(__EMSCRIPTEN__)
    (void)soname;
    return nullptr;
#else
    return dlopen(soname, RTLD_NOW | RTLD_NODELETE);
#endif
}

template <typename Set, typename Handler>
void SetHandler(const char* soname, const char* setter, Handler handler) {
    void* library = Pinned(soname);
    if (!library)
        return;
    if (auto set = reinterpret_cast<Set>(dlsym(library, setter)))
        set(handler);
    dlclose(library); // drops our reference only: RTLD_NODELETE keeps the code in place
}

} // namespace

void RouteLibraryNoiseToLog() {
    g_wanted.store(Log::enabled(), std::memory_order_relaxed);
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_LogSetOutputFunction(SdlLog, nullptr);
        SetHandler<AlsaSetErrorHandler>("libasound.so.2", "snd_lib_error_set_handler", &AlsaError);
        SetHandler<WaylandSetLogHandler>("libwayland-client.so.0", "wl_log_set_handler_client", &WaylandLog);
    });
}

} // namespace engine::platform
