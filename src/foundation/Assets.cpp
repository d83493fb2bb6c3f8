/*
 * Holds the list of loaded assets, created on first use.
 */
#include "foundation/Assets.h"

#include <algorithm>

namespace foundation {

std::vector<std::shared_ptr<LoadedAsset>>& Assets::Loaded() {
    static std::vector<std::shared_ptr<LoadedAsset>> loaded;
    return loaded;
}

void Assets::Unload(const LoadedAsset& asset) {
    // Compares addresses, so an asset not in the list changes nothing.
    std::erase_if(Loaded(), [&](const std::shared_ptr<LoadedAsset>& a) { return a.get() == &asset; });
}

void Assets::UnloadAll() {
    Loaded().clear();
}

} // namespace foundation
