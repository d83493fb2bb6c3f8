#pragma once

// Taking pooled objects (units, projectiles, effects, floating texts) and giving them back.
//
// Game data refers to templates by a component of a template object (a unit's UnitPf, an
// identity's projectile): an inactive object built once from the prefab, whose fields the
// shop and the catalogue read. RegisterTemplate tells the pool which prefab builds the
// instances of such a template.
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"

namespace engine {
struct Prefab;
}

namespace combat {

// The prefab must outlive every spawn; pass null to forget the template.
void RegisterTemplate(const engine::Component& templateComponent, const engine::Prefab* prefab);
const engine::Prefab* PrefabOf(const engine::Component* templateComponent);

// An instance of the template at the pose, active, its spawn hooks run; null when there is
// no template, no registered prefab or no pool in the scene.
engine::GameObject* SpawnObject(const engine::Component* templateComponent, engine::Vec3 position,
                                engine::Quat rotation);
// Back to the pool at once: despawn hooks, then deactivated.
void Despawn(engine::GameObject& object);

template <class T> T* Spawn(const T* pf, engine::Vec3 position, engine::Quat rotation) {
    engine::GameObject* o = SpawnObject(pf, position, rotation);
    return o ? o->GetComponent<T>() : nullptr;
}

} // namespace combat
