#include "game/save/SaveIO.h"

#include "engine/core/Paths.h"

std::string SaveIO::baseSavePath() {
    const std::filesystem::path dir = engine::Paths::persistentDataPath() / "bin";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec); // a failure shows up at the first write
    return dir.string() + "/";
}
