#include "app/data/DataParsers.h"
#include "app/data/DesignerData.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace designer {

std::filesystem::path DefaultDataDir() {
    // Designers try new data without a rebuild; tests point the game at broken copies.
    if (const char* dir = std::getenv("SLOTFRONT_DATA_DIR"); dir && *dir)
        return dir;
    return std::filesystem::path(SLOTFRONT_SOURCE_DIR) / "data";
}

LoadResult LoadDesignerData(const std::filesystem::path& dir) {
    // Later files refer to earlier ones (units name projectiles, stages name units).
    static constexpr const char* kOrder[] = {kLayersFile, kProjectilesFile, kUnitsFile,  kTeamsFile,
                                             kFieldFile,  kBaseFile,        kCameraFile, kStagesFile};
    LoadResult result;
    DesignerData data;
    for (const char* name : kOrder) {
        const std::filesystem::path path = dir / name;
        const std::string display = path.string();
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            result.error = display + ": cannot be read";
            return result;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) {
            result.error = display + ": cannot be read";
            return result;
        }
        result.error = ParseDataFile(name, text.str(), display, data);
        if (!result.error.empty())
            return result;
    }
    result.data = std::move(data);
    return result;
}

} // namespace designer
