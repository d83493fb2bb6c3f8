#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "foundation/TypeName.h"

#include <cstdint>
#include <string>

// Base of the managers that exist once in the scene; T is the manager itself
// (class GameManager : public SceneSingleton<GameManager>).
//
// The first request searches the current scene for an active T; without one it creates an
// object named after T carrying a fresh T. Later requests return that component and never
// search again.
//
// The cache is keyed to the scene it was filled in (Scene::serial), not kept for the whole
// process: tests and tools build one scene after another, and a component of a dead scene
// must never be handed out. A request in a new scene therefore starts over with a search;
// within one scene the rule above holds. Each world keeps its own cache. If the cached component has been destroyed while its
// scene lives (the game never asks then), the answer is null rather than a second search.
// While a scene is torn down nothing is searched or created (the object list is being
// emptied); those late requests get the cached component if it still lives, else null.
template <class T> class SceneSingleton : public engine::Component {
public:
    static T* Instance() {
        engine::World& world = engine::World::Current();
        engine::Scene* scene = world.scene();
        if (!scene) {
            return nullptr;
        }
        Cache& cache = world.Get<Cache>();
        if (scene->isShuttingDown()) {
            return cache.isInit && cache.scene == scene->serial() ? cache.instance.get() : nullptr;
        }
        if (cache.isInit && cache.scene == scene->serial()) {
            return cache.instance.get();
        }
        cache.isInit = false;
        cache.instance.reset();
        cache.scene = scene->serial();
        T* found = scene->FindObjectOfType<T>();
        if (!found) {
            engine::GameObject& object = scene->CreateObject(std::string(foundation::FullTypeName<T>()));
            found = &object.AddComponent<T>();
        }
        cache.instance = found;
        cache.isInit = true;
        return found;
    }

protected:
    SceneSingleton() = default;

private:
    struct Cache {
        engine::Ref<T> instance;
        bool isInit = false;
        std::uint64_t scene = 0;
    };
};
