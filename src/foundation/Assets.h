#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace foundation {

// Base of data assets that can be found by type among the loaded ones.
class LoadedAsset {
public:
    LoadedAsset() = default;
    LoadedAsset(const LoadedAsset&) = delete;
    LoadedAsset& operator=(const LoadedAsset&) = delete;
    virtual ~LoadedAsset() = default;
};

// The data assets loaded in the current world, in load order. Loading hands ownership to the
// registry; unloading destroys the asset once no one else shares it.
class Assets {
public:
    template <class T, class... Args> static std::shared_ptr<T> Load(Args&&... args) {
        auto asset = std::make_shared<T>(std::forward<Args>(args)...);
        Loaded().push_back(asset);
        return asset;
    }
    static void Unload(const LoadedAsset& asset);
    static void UnloadAll();

    // The first loaded asset of type T (or derived from it), or null.
    template <class T> static std::shared_ptr<T> FindFirst() {
        for (const auto& asset : Loaded()) {
            if (auto typed = std::dynamic_pointer_cast<T>(asset)) {
                return typed;
            }
        }
        return nullptr;
    }

private:
    static std::vector<std::shared_ptr<LoadedAsset>>& Loaded();
};

} // namespace foundation
