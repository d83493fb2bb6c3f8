#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/tween/TweenManager.h"

#include <concepts>
#include <type_traits>

namespace engine {
class Transform;
}

namespace engine::tween {

// The tween manager of the scene `transform` lives in; null (and logged) if it has none.
TweenManager* ManagerOf(const Transform& transform);

// Transform tweens. Each is keyed on the transform (Kill(transform) stops them) and linked
// to its object, so it is dropped if the object is destroyed. Without a TweenManager in
// the scene they return an inactive handle.
Tween MoveTo(Transform& transform, Vec3 worldPosition, float duration);
Tween LocalMoveTo(Transform& transform, Vec3 localPosition, float duration);
Tween ScaleTo(Transform& transform, Vec3 localScale, float duration);
Tween ScaleTo(Transform& transform, float uniformScale, float duration);
Tween RotateTo(Transform& transform, Quat worldRotation, float duration);
Tween LocalRotateTo(Transform& transform, Quat localRotation, float duration);
// Local scale or local position swung towards value + punch and back.
Tween PunchScale(Transform& transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.f);
Tween PunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato = 10,
                    float elasticity = 1.f);
// Kills the tweens keyed on the transform; returns how many.
int Kill(Transform& transform, bool complete = false);

// Anything with an opacity: a widget group, a label, a material wrapper.
template <class G>
concept Fadable = requires(G& g) {
    { g.alpha() } -> std::convertible_to<float>;
    g.SetAlpha(1.f);
};

// Fades g's alpha; keyed on g (Kill(&g)), and linked to it when it is a scene object.
template <Fadable G> Tween FadeTo(TweenManager& manager, G& g, float alpha, float duration) {
    Tween t =
        manager.To([&g] { return float(g.alpha()); }, [&g](float a) { g.SetAlpha(a); }, alpha, duration);
    t.SetTarget(static_cast<const void*>(&g));
    if constexpr (std::is_base_of_v<Object, G>)
        t.SetLink(g);
    return t;
}
// A fading component finds the manager through its scene.
template <Fadable G>
requires std::is_base_of_v<Component, G> Tween FadeTo(G& g, float alpha, float duration) {
    TweenManager* manager = TweenManager::Of(g.scene());
    return manager ? FadeTo(*manager, g, alpha, duration) : Tween{};
}

} // namespace engine::tween
