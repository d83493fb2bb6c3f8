#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

#include <vector>

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace engine::ui {

class Button;
class Graphic;
class RectTransform;

// The root of a screen-space widget tree. Its rectangle is the screen in reference units:
// the scale factor interpolates, in log space, between the width's and the height's ratio to
// the reference resolution by `matchWidthOrHeight` (0 = width, 1 = height). Left negative,
// the match follows the window: width on screens narrower than the reference (portrait
// phones keep the full width), height on wider ones (a landscape desktop window keeps the
// full height), so the whole reference area always fits.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = -1.f;
    // Canvases draw in ascending order; the higher one is on top for the raycast.
    int sortOrder = 0;
    // Pixels of the screen; zero uses the main camera's (the window's drawable size).
    Vec2 screenSizeOverride{0.f, 0.f};

    Vec2 screenSize() const;
    float scaleFactor() const;
    float ScaleFactorFor(Vec2 screen) const;
    // The canvas rectangle in reference units.
    Vec2 size() const { return screenSize() / scaleFactor(); }

    // Every enabled canvas of every scene, in the order they were enabled.
    static const std::vector<Canvas*>& Live();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A 2D affine map from a widget's own units (origin at its pivot) to screen pixels.
struct Affine2 {
    Vec2 x{1.f, 0.f}, y{0.f, 1.f}, origin{0.f, 0.f};
    Vec2 Apply(Vec2 p) const { return origin + x * p.x + y * p.y; }
    Affine2 Then(const Affine2& local) const {
        return {x * local.x.x + y * local.x.y, x * local.y.x + y * local.y.y, Apply(local.origin)};
    }
    bool Invert(Vec2 screen, Vec2& local) const;
};

// One widget of a laid-out canvas, in drawing order (parents before children).
struct UiNode {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    Affine2 toScreen;
    Vec2 rectMin{0.f, 0.f}; // own rectangle in own units
    Vec2 rectSize{0.f, 0.f};
    float scale = 1.f; // pixels per canvas unit (the canvas' scale factor)
    float alpha = 1.f; // product of the canvas groups above and on it
    bool interactable = true;
    bool blocksRaycasts = true;
    int parent = -1; // index of the nearest node above, -1 at the canvas

    Vec2 Corner(int i) const; // 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left, in pixels
    Vec2 Center() const { return toScreen.Apply(rectMin + 0.5f * rectSize); }
    bool Contains(Vec2 screen) const;
};

// Lays out every active canvas of the scene into `out` (cleared first), canvases by sort
// order, each in hierarchy order. No allocation once `out` has grown.
void LayoutCanvases(const Scene& scene, std::vector<UiNode>& out);

// The topmost widget under a screen point that takes raycasts: an enabled, visible graphic
// (alpha of at least 0.01 after its groups) with raycastTarget set, under groups that all
// block raycasts. Null when the point is over no
// widget.
const UiNode* RaycastNodes(const std::vector<UiNode>& nodes, Vec2 screen);

} // namespace engine::ui
