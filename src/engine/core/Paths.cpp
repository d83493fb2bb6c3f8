/*
 * Settles where persistent data goes and keeps the answer in the current world. The first
 * persistentDataPath() call works it out from the environment unless SetPersistentDataPath() ran
 * before it. Later calls return the stored path, which another set still replaces.
 */
#include "engine/core/Paths.h"

#include "engine/core/World.h"

#include <cstdlib>

namespace engine {

namespace {
struct DataPath {
    std::filesystem::path path;
    // Separate from an empty path, so that a search that found nothing is also remembered and not
    // repeated.
    bool set = false;
};
} // namespace

std::filesystem::path Paths::DefaultPersistentDataPath() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base-directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "slotfront";
    // An empty HOME counts as unset; otherwise the result would be the relative
    // .local/share/slotfront.
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "slotfront";
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec || here.empty())
        return {}; // the current folder is gone: nowhere to save
    return here / "slotfront-data";
}

std::string Paths::NoDataPathReason() {
    return "nowhere to save: HOME and XDG_DATA_HOME are unset and the current folder cannot be found "
           "(the fallback is ./slotfront-data); give a folder with --data-dir DIR";
}

void Paths::SetPersistentDataPath(std::filesystem::path dir) {
    DataPath& d = World::Current().Get<DataPath>();
    d.path = std::move(dir);
    d.set = true;
}

const std::filesystem::path& Paths::persistentDataPath() {
    DataPath& d = World::Current().Get<DataPath>();
    if (!d.set) {
        d.path = DefaultPersistentDataPath();
        d.set = true;
    }
    return d.path;
}

} // namespace engine
