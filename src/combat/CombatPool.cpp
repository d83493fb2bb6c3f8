/*
 * Links template components to the prefabs that build their instances, and spawns or returns those
 * instances through the scene's pool. A spawn goes from component to prefab, then to the pool of
 * the template's own scene, and gives null if either step fails. A template must therefore be
 * registered before its first spawn.
 */
#include "combat/CombatPool.h"

#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Prefab.h"

#include <memory>
#include <unordered_map>

namespace combat {

namespace {
struct Entry {
    const engine::Prefab* prefab = nullptr;
    // A template of an earlier scene may share its address with a newer component.
    std::shared_ptr<engine::Lifetime> life;
};
std::unordered_map<const engine::Component*, Entry>& Registry() {
    // One registry for the whole process, built on first use; it is not emptied when a scene ends.
    static std::unordered_map<const engine::Component*, Entry> registry;
    return registry;
}
} // namespace

void RegisterTemplate(const engine::Component& templateComponent, const engine::Prefab* prefab) {
    // Overwrites an existing entry, so a new component at a reused address gets its own prefab and
    // lifetime.
    if (prefab)
        Registry().insert_or_assign(&templateComponent, Entry{prefab, templateComponent.lifetime()});
    else
        Registry().erase(&templateComponent);
}

const engine::Prefab* PrefabOf(const engine::Component* templateComponent) {
    if (!templateComponent)
        return nullptr;
    const auto& r = Registry();
    const auto it = r.find(templateComponent);
    // An entry whose template has died counts as unregistered, though it stays in the map.
    if (it == r.end() || !it->second.life->alive)
        return nullptr;
    return it->second.prefab;
}

engine::GameObject* SpawnObject(const engine::Component* templateComponent, engine::Vec3 position,
                                engine::Quat rotation) {
    const engine::Prefab* prefab = PrefabOf(templateComponent);
    if (!prefab)
        return nullptr;
    engine::ObjectPool* pool = engine::ObjectPool::Of(templateComponent->scene());
    return pool ? pool->Spawn(*prefab, position, rotation) : nullptr;
}

void Despawn(engine::GameObject& object) {
    // Without a pool the object is still taken out of play by deactivating it.
    if (engine::ObjectPool* pool = engine::ObjectPool::Of(object.scene()))
        pool->Despawn(object);
    else
        object.SetActive(false);
}

} // namespace combat
