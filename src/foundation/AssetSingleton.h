#pragma once

#include "engine/core/World.h"
#include "foundation/Assets.h"

#include <memory>

// Base of a data asset that exists once (class Foo : public AssetSingleton<Foo>). The first
// loaded Foo is handed out; once it is unloaded, or while none is loaded, every request
// searches the loaded assets again.
template <class T> class AssetSingleton : public foundation::LoadedAsset {
public:
    static T* Instance() {
        std::weak_ptr<T>& instance = engine::World::Current().Get<Cache>().instance;
        if (auto alive = instance.lock()) {
            return alive.get();
        }
        instance = foundation::Assets::FindFirst<T>();
        return instance.lock().get();
    }

protected:
    AssetSingleton() = default;

private:
    // One per world. Weak: the registry owns the asset, and an unloaded one must read as gone.
    struct Cache {
        std::weak_ptr<T> instance;
    };
};
