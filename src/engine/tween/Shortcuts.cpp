/*
 * Starts tweens on a Transform's position, rotation and scale. Each shortcut supplies a getter and
 * setter for one property; On or PunchOn finds the scene's manager, starts the tween there and
 * passes it through Keyed. Kill later uses the same key, the transform's address. When the scene
 * has no manager, an error is logged and the caller gets a default Tween, or 0 from Kill.
 */
#include "engine/tween/Shortcuts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine::tween {

namespace {

// The target must be the same pointer that Kill passes, or Kill would not find the tween. The link
// is the game object that owns the transform.
Tween Keyed(Transform& transform, Tween t) {
    return t.SetTarget(static_cast<const void*>(&transform)).SetLink(transform.gameObject());
}

template <class Get, class Set> Tween On(Transform& transform, Get get, Set set, Vec3 end, float duration) {
    TweenManager* manager = ManagerOf(transform);
    if (!manager)
        return {};
    return Keyed(transform, manager->To<Vec3>(std::move(get), std::move(set), end, duration));
}

// The type of the end value alone selects between the two On overloads; rotations come here so
// that the manager interpolates a Quat.
template <class Get, class Set> Tween On(Transform& transform, Get get, Set set, Quat end, float duration) {
    TweenManager* manager = ManagerOf(transform);
    if (!manager)
        return {};
    return Keyed(transform, manager->To<Quat>(std::move(get), std::move(set), end, duration));
}

// Unlike On, this takes a displacement and not a goal: PunchOffset scales it and is 0 at the end
// of the tween.
template <class Get, class Set>
Tween PunchOn(Transform& transform, Get get, Set set, Vec3 punch, float duration, int vibrato,
              float elasticity) {
    TweenManager* manager = ManagerOf(transform);
    if (!manager)
        return {};
    return Keyed(transform,
                 manager->Punch<Vec3>(std::move(get), std::move(set), punch, duration, vibrato, elasticity));
}

} // namespace

// Logs on every failed lookup, so callers need only test for null and add no message of their own.
TweenManager* ManagerOf(const Transform& transform) {
    TweenManager* manager = TweenManager::Of(transform.gameObject().scene());
    if (!manager)
        Log::Error("tween: the scene has no TweenManager");
    return manager;
}

// Getter and setter must use the same space. Reading position() but writing the local position
// would make the object jump under a parent that is not at the origin.
Tween MoveTo(Transform& transform, Vec3 worldPosition, float duration) {
    // The lambdas keep this raw pointer for as long as the tween holds them, so they must not run
    // once the transform is gone. The same goes for the other shortcuts.
    Transform* t = &transform;
    return On(
        transform, [t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, worldPosition,
        duration);
}

Tween LocalMoveTo(Transform& transform, Vec3 localPosition, float duration) {
    Transform* t = &transform;
    return On(
        transform, [t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, localPosition,
        duration);
}

Tween ScaleTo(Transform& transform, Vec3 localScale, float duration) {
    Transform* t = &transform;
    return On(
        transform, [t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, localScale,
        duration);
}

// Goes through the Vec3 version, so the tween carries the same target and link.
Tween ScaleTo(Transform& transform, float uniformScale, float duration) {
    return ScaleTo(transform, Vec3(uniformScale), duration);
}

Tween RotateTo(Transform& transform, Quat worldRotation, float duration) {
    Transform* t = &transform;
    return On(
        transform, [t] { return t->rotation(); }, [t](Quat q) { t->SetRotation(q); }, worldRotation,
        duration);
}

Tween LocalRotateTo(Transform& transform, Quat localRotation, float duration) {
    Transform* t = &transform;
    return On(
        transform, [t] { return t->localRotation(); }, [t](Quat q) { t->SetLocalRotation(q); }, localRotation,
        duration);
}

Tween PunchScale(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* t = &transform;
    return PunchOn(
        transform, [t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, punch, duration,
        vibrato, elasticity);
}

Tween PunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* t = &transform;
    return PunchOn(
        transform, [t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, punch,
        duration, vibrato, elasticity);
}

// The key names the transform and not the property, so a move and a scale running on one transform
// cannot be told apart here. No shortcut calls this itself; a caller who wants to replace a
// running tween has to do so first.
int Kill(Transform& transform, bool complete) {
    TweenManager* manager = ManagerOf(transform);
    return manager ? manager->Kill(static_cast<const void*>(&transform), complete) : 0;
}

} // namespace engine::tween
