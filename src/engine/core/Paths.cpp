/*
 * Holds one process-wide data directory, taken from an explicit call or worked out from the
 * environment on first use and then cached.
 */
#include "engine/core/Paths.h"

#include <cstdlib>

namespace engine {

namespace {
std::filesystem::path g_dataPath;
// A separate flag, so that an empty path set explicitly still counts as set.
bool g_set = false;
} // namespace

std::filesystem::path Paths::DefaultPersistentDataPath() {
    // An empty variable is treated as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "slotfront";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "slotfront";
    return std::filesystem::current_path() / "slotfront-data";
}

void Paths::SetPersistentDataPath(std::filesystem::path dir) {
    g_dataPath = std::move(dir);
    g_set = true;
}

const std::filesystem::path& Paths::persistentDataPath() {
    if (!g_set) {
        g_dataPath = DefaultPersistentDataPath();
        g_set = true;
    }
    return g_dataPath;
}

} // namespace engine
