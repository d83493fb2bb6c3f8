#include "engine/core/Log.h"

#include "engine/core/MessageText.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<bool> g_enabled{true};
void Write(const char* level, std::string_view message) {
    if (!g_enabled.load(std::memory_order_relaxed))
        return;
    std::fprintf(stderr, "[%s] %.*s\n", level, int(message.size()), message.data());
}
} // namespace

void Log::SetEnabled(bool on) {
    g_enabled = on;
}
bool Log::enabled() {
    return g_enabled;
}
void Log::Info(std::string_view m) {
    Write("info", m);
}
void Log::Warning(std::string_view m) {
    Write("warning", m);
}
void Log::Error(std::string_view m) {
    Write("error", m);
}
void Log::Notice(std::string_view m) {
    // A player reads these: one line each, whatever bytes a path or a reason brought.
    const std::string line = OneLine(m);
    std::fprintf(stderr, "slotfront: %.*s\n", int(line.size()), line.data());
}

} // namespace engine
