#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The persistent data directory: --data-dir when given, else $XDG_DATA_HOME/slotfront
// (when absolute), else ~/.local/share/slotfront, else ./slotfront-data; empty when none of
// these can be found (no HOME and a current folder that was deleted). One per world.
class Paths {
public:
    static void SetPersistentDataPath(std::filesystem::path dir);
    static const std::filesystem::path& persistentDataPath();
    static std::filesystem::path DefaultPersistentDataPath();
    // What to tell the player when persistentDataPath() is empty.
    static std::string NoDataPathReason();
};

} // namespace engine
