#include "engine/core/Log.h"

#include "engine/core/MessageText.h"
#include "engine/core/World.h"

#include <atomic>

namespace engine {

namespace {
// Threads that work for a world (the simulated ads network's) log through its switch too.
struct LogSwitch {
    std::atomic<bool> off{false};
};
void Write(const char* level, std::string_view message) {
    if (!Log::enabled())
        return;
    std::fprintf(stderr, "[%s] %.*s\n", level, int(message.size()), message.data());
}
} // namespace

void Log::SetEnabled(bool on) {
    World::Current().Get<LogSwitch>().off = !on;
}
bool Log::enabled() {
    return !World::Current().Get<LogSwitch>().off;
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
