#pragma once

// Taking pooled objects by their template and giving them back.
//
// Game data refers to templates by a component of a template object (a unit's UnitPf, an
// identity's projectile): an inactive object built once from the prefab, whose fields the
// shop and the catalogue read. RegisterTemplate tells the scene's pool which prefab builds
// the instances of such a template; the pool keeps that table, so it goes with the scene.
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"

namespace engine {

struct Prefab;

// Recorded in the pool of the template's scene; the prefab must outlive every spawn. Pass
// null to forget the template. Without a pool in the scene nothing is recorded (logged).
void RegisterTemplate(const Component& templateComponent, const Prefab* prefab);
const Prefab* PrefabOf(const Component* templateComponent);

// An instance of the template at the pose, active, its spawn hooks run; null when there is
// no template, no registered prefab or no pool in the scene.
GameObject* SpawnObject(const Component* templateComponent, Vec3 position, Quat rotation);
// Back to the pool at once: despawn hooks, then deactivated.
void Despawn(GameObject& object);

template <class T> T* Spawn(const T* pf, Vec3 position, Quat rotation) {
    GameObject* o = SpawnObject(pf, position, rotation);
    return o ? o->GetComponent<T>() : nullptr;
}

} // namespace engine
