#pragma once

#include <filesystem>

namespace engine {

// The persistent data directory: --data-dir when given, else $XDG_DATA_HOME/slotfront,
// else ~/.local/share/slotfront.
class Paths {
public:
    static void SetPersistentDataPath(std::filesystem::path dir);
    static const std::filesystem::path& persistentDataPath();
    static std::filesystem::path DefaultPersistentDataPath();
};

} // namespace engine
