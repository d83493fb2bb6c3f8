/*
 * Keeps a widget's anchored position in x and y of its local position.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Transform.h"

namespace engine::ui {

Vec2 RectTransform::anchoredPosition() const {
    const Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    const Vec3 old = transform().localPosition();
    // Carries z over, so depth survives the move.
    transform().SetLocalPosition({p.x, p.y, old.z});
}

} // namespace engine::ui
