#pragma once

#include "foundation/Assets.h"

#include <memory>

// Base of a data asset that exists once (class Foo : public AssetSingleton<Foo>). The first
// loaded Foo is handed out; once it is unloaded, or while none is loaded, every request
// searches the loaded assets again.
template <class T> class AssetSingleton : public foundation::LoadedAsset {
public:
    static T* Instance() {
        if (auto alive = _instance.lock()) {
            return alive.get();
        }
        _instance = foundation::Assets::FindFirst<T>();
        return _instance.lock().get();
    }

protected:
    AssetSingleton() = default;

    // Weak: the registry owns the asset, and an unloaded one must read as gone.
    static inline std::weak_ptr<T> _instance;
};
