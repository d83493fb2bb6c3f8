/*
 * Reuses objects built by prefab factories. Each prefab has a bucket of idle objects, and
 * m_instances records an object's bucket, built rotation and whether it is out. Spawn takes an
 * idle object or builds one, places it, activates it and runs the OnSpawn hooks; Despawn runs the
 * OnDespawn hooks, deactivates it and puts it back. Hooks may call the pool again, so the order of
 * these steps matters.
 */
#include "engine/pool/ObjectPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <string>

namespace engine {

ObjectPool::ObjectPool(Scene& scene) : m_scene(scene) {
    m_buckets.reserve(32);
    m_bucketOf.reserve(32);
    m_instances.reserve(256);
    m_hooks.reserve(64);
}

ObjectPool* ObjectPool::Of(const Scene& scene) {
    return scene.GetSubsystem<ObjectPool>();
}

void ObjectPool::RegisterTemplate(const Component& templateComponent, const Prefab* prefab) {
    if (prefab)
        m_templates.insert_or_assign(&templateComponent, prefab);
    else
        m_templates.erase(&templateComponent);
}

const Prefab* ObjectPool::PrefabOf(const Component& templateComponent) const {
    const auto it = m_templates.find(&templateComponent);
    return it == m_templates.end() ? nullptr : it->second;
}

// Adding a bucket may move the others in memory, so the returned reference holds only until the
// next new prefab. Build therefore takes an index and looks the bucket up again after the factory
// has run.
ObjectPool::Bucket& ObjectPool::BucketFor(const Prefab& prefab) {
    if (auto it = m_bucketOf.find(&prefab); it != m_bucketOf.end())
        return m_buckets[it->second];
    m_bucketOf.emplace(&prefab, std::uint32_t(m_buckets.size()));
    Bucket& b = m_buckets.emplace_back();
    b.prefab = &prefab;
    return b;
}

const ObjectPool::Bucket* ObjectPool::FindBucket(const Prefab& prefab) const {
    auto it = m_bucketOf.find(&prefab);
    return it == m_bucketOf.end() ? nullptr : &m_buckets[it->second];
}

const ObjectPool::Instance* ObjectPool::Lookup(const GameObject& object) const {
    auto it = m_instances.find(&object);
    // A destroyed instance's address may since belong to another object.
    if (it == m_instances.end() || it->second.object.get() != &object)
        return nullptr;
    return &it->second;
}

GameObject* ObjectPool::Build(std::uint32_t bucket) {
    const Prefab& prefab = *m_buckets[bucket].prefab;
    if (!prefab.build) {
        Log::Error("pool: prefab '" + prefab.name + "' has no factory");
        return nullptr;
    }
    GameObject& o = prefab.build(m_scene);
    if (Lookup(o)) {
        Log::Error("pool: the factory of '" + prefab.name + "' returned an object the pool already has");
        return nullptr;
    }
    // Parked until spawned, so that its enable calls see the spawn pose.
    o.SetActive(false);
    // Overwrites an entry left by a destroyed object that had the same address. The rotation is
    // kept for the Spawn that takes none.
    m_instances.insert_or_assign(&o, Instance{Ref<GameObject>(&o), bucket, o.transform().rotation(), false});
    Bucket& b = m_buckets[bucket];
    ++b.built;
    b.idle.reserve(b.built); // despawning never grows it
    return &o;
}

// The object despawned last goes out first. It is returned inactive and not yet marked as spawned;
// Spawn sees to both.
GameObject* ObjectPool::TakeIdle(const Prefab& prefab) {
    Bucket& b = BucketFor(prefab);
    while (!b.idle.empty()) {
        Idle idle = std::move(b.idle.back());
        b.idle.pop_back();
        if (GameObject* o = idle.ref.get())
            return o;
        // Destroyed behind the pool's back: forget it.
        --b.built;
        // The old address serves just as a key. The entry goes only if its own reference is dead
        // too, since a newer pooled object may live at that address now.
        if (auto it = m_instances.find(idle.object); it != m_instances.end() && !it->second.object)
            m_instances.erase(it);
    }
    const auto bucket = std::uint32_t(&b - m_buckets.data());
    return Build(bucket);
}

void ObjectPool::Place(GameObject& o, Vec3 position, Quat rotation, Transform* parent) {
    Transform& t = o.transform();
    if (t.parent() != parent)
        t.SetParent(parent, false);
    t.SetPositionAndRotation(position, rotation);
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    GameObject* o = TakeIdle(prefab);
    if (!o)
        return nullptr;
    // Marked before the hooks run: an OnSpawn that despawns its own object would otherwise find it
    // not spawned and be ignored.
    m_instances.find(o)->second.spawned = true;
    Place(*o, position, rotation, parent);
    o->SetActive(true);
    RunHooks(*o, true);
    return o;
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, Vec3 position, Transform* parent) {
    GameObject* o = TakeIdle(prefab);
    if (!o)
        return nullptr;
    Instance& inst = m_instances.find(o)->second;
    inst.spawned = true;
    Place(*o, position, inst.builtRotation, parent);
    o->SetActive(true);
    RunHooks(*o, true);
    return o;
}

void ObjectPool::Despawn(GameObject& object) {
    if (!object.IsValid())
        return; // going away with the scene (or destroyed elsewhere): nothing to take back
    auto it = m_instances.find(&object);
    if (it == m_instances.end() || it->second.object.get() != &object) {
        Log::Warning("pool: '" + object.name() + "' is not pooled; deactivating it");
        object.SetActive(false);
        return;
    }
    Instance& inst = it->second;
    if (!inst.spawned)
        return; // already back: a second entry would hand it out twice
    // Cleared before the hooks, so a Despawn of this object from OnDespawn returns early. The
    // object joins the idle list last; a hook that spawns the same prefab therefore cannot be
    // handed the one being put away.
    inst.spawned = false;
    const std::uint32_t bucket = inst.bucket;
    RunHooks(object, false);
    object.SetActive(false);
    m_buckets[bucket].idle.push_back({&object, Ref<GameObject>(&object)});
}

// count is the idle total to reach, not a number to add: with 3 idle, a count of 5 builds 2 more.
// A failed build ends the loop, which could otherwise run forever.
void ObjectPool::WarmUp(const Prefab& prefab, std::size_t count) {
    Bucket& b = BucketFor(prefab);
    const auto bucket = std::uint32_t(&b - m_buckets.data());
    while (m_buckets[bucket].idle.size() < count) {
        GameObject* o = Build(bucket);
        if (!o)
            return;
        m_buckets[bucket].idle.push_back({o, Ref<GameObject>(o)});
    }
}

void ObjectPool::RunHooks(GameObject& object, bool spawn) {
    // A hook may spawn or despawn in turn: work on this call's own range of the scratch.
    const std::size_t first = m_hooks.size();
    object.GetComponentsInChildren(m_hooks, true);
    const std::size_t last = m_hooks.size();
    // If this call's hooks sit at 0 to 2, a nested call appends from 3 and cuts back to 3 when
    // done. Indexing survives the vector growing under the loop, where iterators would not.
    for (std::size_t i = first; i < last; ++i) {
        IPoolable* hook = m_hooks[i];
        if (spawn)
            hook->OnSpawn();
        else
            hook->OnDespawn();
    }
    m_hooks.resize(first);
}

bool ObjectPool::Owns(const GameObject& object) const {
    return Lookup(object) != nullptr;
}

bool ObjectPool::IsSpawned(const GameObject& object) const {
    const Instance* inst = Lookup(object);
    return inst && inst->spawned;
}

std::size_t ObjectPool::idleCount(const Prefab& prefab) const {
    const Bucket* b = FindBucket(prefab);
    if (!b)
        return 0;
    // Objects destroyed while idle stay listed until TakeIdle meets them, so dead references are
    // not counted.
    std::size_t n = 0;
    for (const Idle& idle : b->idle)
        n += bool(idle.ref);
    return n;
}

std::size_t ObjectPool::instanceCount(const Prefab& prefab) const {
    const Bucket* b = FindBucket(prefab);
    return b ? b->built : 0;
}

void ObjectPool::OnSceneShutdown(Scene& /*scene*/) {
    // The scene destroys the instances; only the bookkeeping goes.
    m_instances.clear();
    m_templates.clear();
    // The buckets themselves stay, as m_bucketOf still holds their indices.
    for (Bucket& b : m_buckets) {
        b.idle.clear();
        b.built = 0;
    }
}

} // namespace engine
