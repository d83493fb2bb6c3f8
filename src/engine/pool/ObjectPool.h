#pragma once

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/pool/IPoolable.h"
#include "engine/pool/Prefab.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;
class Transform;

// The scene's object pool: instances of a prefab are built once, handed out by Spawn and
// taken back by Despawn, and never destroyed during play (the scene destroys them when it
// goes). Add it with scene.AddSubsystem<ObjectPool>(scene). Once a prefab has enough idle
// instances (WarmUp), Spawn and Despawn allocate nothing.
class ObjectPool final : public Subsystem {
public:
    explicit ObjectPool(Scene& scene);
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    static ObjectPool* Of(const Scene& scene);

    // An instance at the world pose under `parent` (none: a root object), active, with the
    // spawn hooks of its components run. Null if the prefab has no factory.
    GameObject* Spawn(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);
    // Same, keeping the rotation the prefab's factory gave the instance.
    GameObject* Spawn(const Prefab& prefab, Vec3 position, Transform* parent = nullptr);
    // The component T of a spawned instance (null if it has none).
    template <class T>
    T* Spawn(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);

    // Back to the pool at once: despawn hooks, then deactivated. Despawning an idle or a
    // destroyed instance does nothing; an object the pool did not make is only deactivated.
    void Despawn(GameObject& instance);

    // Builds instances until the prefab has at least `count` idle ones.
    void WarmUp(const Prefab& prefab, std::size_t count);

    bool Owns(const GameObject& object) const;
    bool IsSpawned(const GameObject& object) const;
    std::size_t idleCount(const Prefab& prefab) const;
    // Every instance built for the prefab, idle or spawned.
    std::size_t instanceCount(const Prefab& prefab) const;

    // Which prefab builds the instances of a template (see engine/pool/Templates.h). Template
    // objects live as long as the scene, and so does this table; null forgets the template.
    void RegisterTemplate(const Component& templateComponent, const Prefab* prefab);
    const Prefab* PrefabOf(const Component& templateComponent) const;

    void OnSceneShutdown(Scene& scene) override;

private:
    struct Idle {
        GameObject* object = nullptr; // the key of its bookkeeping, never read once dead
        Ref<GameObject> ref;
    };
    struct Bucket {
        const Prefab* prefab = nullptr;
        std::vector<Idle> idle;
        std::size_t built = 0;
    };
    struct Instance {
        Ref<GameObject> object;
        std::uint32_t bucket = 0;
        Quat builtRotation{1.f, 0.f, 0.f, 0.f};
        bool spawned = false;
    };

    Bucket& BucketFor(const Prefab& prefab);
    const Bucket* FindBucket(const Prefab& prefab) const;
    GameObject* Build(std::uint32_t bucket);
    GameObject* TakeIdle(const Prefab& prefab);
    void Place(GameObject& object, Vec3 position, Quat rotation, Transform* parent);
    void RunHooks(GameObject& object, bool spawn);
    const Instance* Lookup(const GameObject& object) const;

    Scene& m_scene;
    std::vector<Bucket> m_buckets;
    std::unordered_map<const Prefab*, std::uint32_t> m_bucketOf;
    std::unordered_map<const GameObject*, Instance> m_instances;
    std::unordered_map<const Component*, const Prefab*> m_templates;
    std::vector<IPoolable*> m_hooks; // scratch, shared by nested hook runs
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* ObjectPool::Spawn(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    GameObject* o = Spawn(prefab, position, rotation, parent);
    return o ? o->GetComponent<T>() : nullptr;
}
} // namespace engine
