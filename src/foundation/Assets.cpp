/*
 * Holds the loaded assets in the current world, so loading, searching and unloading all work on
 * that world's list.
 */
#include "foundation/Assets.h"

#include "engine/core/World.h"

#include <algorithm>

namespace foundation {

namespace {
struct LoadedList {
    std::vector<std::shared_ptr<LoadedAsset>> assets;
};
} // namespace

std::vector<std::shared_ptr<LoadedAsset>>& Assets::Loaded() {
    return engine::World::Current().Get<LoadedList>().assets;
}

void Assets::Unload(const LoadedAsset& asset) {
    // Matches by address, so an asset that is not in the list changes nothing.
    std::erase_if(Loaded(), [&](const std::shared_ptr<LoadedAsset>& a) { return a.get() == &asset; });
}

void Assets::UnloadAll() {
    Loaded().clear();
}

} // namespace foundation
