/*
 * Creates scene objects, renderers and prefabs, and hands templates to the object pool. Builders
 * use it to get objects in a state where wiring can follow, and to keep prefabs at fixed
 * addresses.
 */
#include "app/scene/SceneParts.h"

#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Templates.h"
#include "engine/render/Renderer.h"

namespace assembly {

engine::GameObject& InactiveObject(engine::Scene& scene, std::string name, engine::Transform* parent) {
    engine::GameObject& o = scene.CreateObject(std::move(name), parent);
    o.SetActive(false);
    return o;
}

engine::GameObject& Child(engine::Scene& scene, engine::GameObject& parent, std::string name,
                          engine::Vec3 localPosition) {
    engine::GameObject& o = scene.CreateObject(std::move(name), &parent.transform());
    // The layer is copied once; a later change on the parent does not reach the child.
    o.layer = parent.layer;
    o.transform().SetLocalPosition(localPosition);
    return o;
}

engine::Renderer& AddRenderer(engine::GameObject& o, std::string mesh, std::string material) {
    auto& r = o.AddComponent<engine::Renderer>();
    r.mesh = std::move(mesh);
    r.material = std::move(material);
    return r;
}

engine::Prefab& AddPrefab(AssetStore& store, std::string name,
                          std::function<engine::GameObject&(engine::Scene&)> build) {
    // A deque keeps its elements in place when it grows at the end, so the returned reference
    // survives later additions.
    engine::Prefab& prefab = store.prefabs.emplace_back();
    prefab.name = std::move(name);
    prefab.build = std::move(build);
    return prefab;
}

void RegisterAndWarm(engine::Scene& scene, const engine::Component& component, const engine::Prefab& prefab,
                     std::size_t warm) {
    engine::RegisterTemplate(component, &prefab);
    // Registration happens in any case; warming is skipped when the scene has no pool or `warm` is
    // 0.
    if (engine::ObjectPool* pool = engine::ObjectPool::Of(scene); pool && warm > 0)
        pool->WarmUp(prefab, warm);
}

} // namespace assembly
