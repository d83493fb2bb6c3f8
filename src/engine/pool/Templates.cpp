/*
 * Free functions that reach the object pool through the scene of the template or object they are
 * given and pass the call on. The template table lives in that pool, so nothing is kept here.
 * Lookups turn a missing template, pool or prefab into null.
 */
#include "engine/pool/Templates.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"

namespace engine {

void RegisterTemplate(const Component& templateComponent, const Prefab* prefab) {
    if (ObjectPool* pool = ObjectPool::Of(templateComponent.scene()))
        pool->RegisterTemplate(templateComponent, prefab);
    else
        Log::Error("pool: no object pool in the scene of template '" + templateComponent.gameObject().name() +
                   "'");
}

const Prefab* PrefabOf(const Component* templateComponent) {
    if (!templateComponent)
        return nullptr;
    const ObjectPool* pool = ObjectPool::Of(templateComponent->scene());
    return pool ? pool->PrefabOf(*templateComponent) : nullptr;
}

GameObject* SpawnObject(const Component* templateComponent, Vec3 position, Quat rotation) {
    if (!templateComponent)
        return nullptr;
    ObjectPool* pool = ObjectPool::Of(templateComponent->scene());
    // The table gives the prefab, which is what the pool builds from; with no parent passed, the
    // instance is a root object.
    const Prefab* prefab = pool ? pool->PrefabOf(*templateComponent) : nullptr;
    return prefab ? pool->Spawn(*prefab, position, rotation) : nullptr;
}

void Despawn(GameObject& object) {
    if (ObjectPool* pool = ObjectPool::Of(object.scene()))
        pool->Despawn(object);
    else
        object.SetActive(false);
}

} // namespace engine
