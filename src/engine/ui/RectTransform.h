#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace engine::ui {

// A widget's rectangle inside its parent's. The anchors pick a region of the parent's
// rectangle (0..1 on each axis); the widget's size is that region's size plus `sizeDelta`;
// its pivot (0..1 inside its own rectangle) sits at the anchors' pivot point plus the
// anchored position. The anchored position is the object's local position (x, y), so
// transform tweens (moves, scales, punches, rotations about z) work on widgets unchanged.
// Units are the canvas' reference units (1080 x 1920 for a portrait phone).
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.f, 100.f};

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // The size this widget has inside a parent rectangle of `parentSize`.
    Vec2 SizeIn(Vec2 parentSize) const { return (anchorMax - anchorMin) * parentSize + sizeDelta; }
    // Anchors and pivot at one point of the parent (a fixed-size widget).
    void Anchor(Vec2 anchor, Vec2 pivotPoint, Vec2 size) {
        anchorMin = anchorMax = anchor;
        pivot = pivotPoint;
        sizeDelta = size;
    }
    // Stretched over the parent with these margins (left, bottom, right, top).
    void Stretch(Vec4 margins = Vec4(0.f)) {
        anchorMin = {0.f, 0.f};
        anchorMax = {1.f, 1.f};
        pivot = {0.5f, 0.5f};
        sizeDelta = {-(margins.x + margins.z), -(margins.y + margins.w)};
        SetAnchoredPosition({0.5f * (margins.x - margins.z), 0.5f * (margins.y - margins.w)});
    }
};

} // namespace engine::ui
