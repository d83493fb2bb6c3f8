#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "foundation/TypeName.h"

#include <string>

// A once-only component meant to survive scene changes. Unlike SceneSingleton it searches
// again whenever the stored instance is gone (which also covers a new scene: the old
// scene's component reads as destroyed). A second T created while the first is alive
// removes its own object at creation.
template <class T> class DDOLSingleton : public engine::Component {
public:
    static T* Instance() {
        engine::Ref<T>& instance = Stored();
        if (T* alive = instance.get()) {
            return alive;
        }
        engine::Scene* scene = engine::Scene::current();
        if (!scene || scene->isShuttingDown()) {
            return nullptr;
        }
        T* found = scene->FindObjectOfType<T>();
        if (!found) {
            engine::GameObject& object = scene->CreateObject(std::string(foundation::ShortTypeName<T>()));
            found = &object.AddComponent<T>();
        }
        instance = found;
        return found;
    }

protected:
    // Derived types that add to their creation step call this first and stop when their
    // object was removed (IsValid() is false).
    void OnCreate() override {
        engine::Ref<T>& instance = Stored();
        if (T* existing = instance.get(); existing && existing != this) {
            scene().Destroy(gameObject());
            return;
        }
        instance = static_cast<T*>(this);
        gameObject().dontDestroyOnLoad = true;
    }

private:
    // The current world's instance.
    struct Cache {
        engine::Ref<T> instance;
    };
    static engine::Ref<T>& Stored() { return engine::World::Current().Get<Cache>().instance; }
};
