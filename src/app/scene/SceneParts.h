#pragma once

// Small pieces every scene builder uses: inactive objects to wire before their hooks run,
// children on the parent's layer, renderers by mesh and material, and pooled templates.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/pool/Prefab.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace engine {
class Renderer;
class Scene;
class Transform;
} // namespace engine

namespace assembly {

// Owns what a builder makes for the scene's lifetime besides objects: the prefabs of pooled
// objects (the pool keys instances by prefab address, so they never move) and sound clips.
// Each builder that needs one puts it on an object of its own.
class AssetStore : public engine::Component {
public:
    std::deque<engine::Prefab> prefabs;
    std::deque<engine::AudioClip> clips;
};

// A new object, already inactive: its components are wired before any of their hooks run.
engine::GameObject& InactiveObject(engine::Scene& scene, std::string name,
                                   engine::Transform* parent = nullptr);
// A child at a local position on the parent's layer.
engine::GameObject& Child(engine::Scene& scene, engine::GameObject& parent, std::string name,
                          engine::Vec3 localPosition);
engine::Renderer& AddRenderer(engine::GameObject& o, std::string mesh, std::string material);

engine::Prefab& AddPrefab(AssetStore& store, std::string name,
                          std::function<engine::GameObject&(engine::Scene&)> build);
// Records `component` in the scene's pool as the template built by `prefab`, then builds
// `warm` idle instances (none: the pool builds on the first spawn).
void RegisterAndWarm(engine::Scene& scene, const engine::Component& component, const engine::Prefab& prefab,
                     std::size_t warm);

// Builds the template object of `prefab` under `templates` (inactive, never run), records it
// as the template of its component T and warms the pool.
template <class T>
T& MakeTemplate(engine::Scene& scene, const engine::Prefab& prefab, engine::Transform& templates,
                std::size_t warm) {
    engine::GameObject& object = prefab.build(scene);
    object.transform().SetParent(&templates, false);
    T& component = *object.GetComponent<T>();
    RegisterAndWarm(scene, component, prefab, warm);
    return component;
}

} // namespace assembly
