/*
 * Builds the finger guide's widget tree and copies the controller's opacity and line size onto it.
 * BuildFingerLayer returns the layer inactive with the view's `finger` still null; until the
 * caller sets it, OnLateUpdate does nothing. The moving parts are nested: the outer transforms are
 * handed to the caller, while the view scales the art inside them. The two scales multiply, so
 * neither side overwrites the other's.
 */
#include "ui/FingerLayerUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "tutorial/FingerController.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace ui = engine::ui;

void FingerLayerUI::OnLateUpdate() {
    if (!finger)
        return;
    if (canvasGroup)
        canvasGroup->alpha = finger->alpha;
    if (line)
        line->sizeDelta = finger->lineSize;
    // This canvas counts in pixels, so the art has to follow the screens' scale by hand: at a
    // factor of 0.5 the 90 unit ring is drawn 45 pixels wide. Only the art is scaled, as positions
    // and the line's length are in pixels already.
    const float scale = screens ? screens->scaleFactor() : 1.f;
    for (engine::Transform* art : {handArt, ringArt})
        if (art)
            art->SetLocalScale(Vec3(scale, scale, 1.f));
}

namespace {

// `pos` is where the pivot lands, measured from the anchor point; the pivot also decides which way
// the widget extends from there.
GameObject& Widget(engine::Scene& scene, const char* name, engine::Transform& parent, Vec2 anchor, Vec2 pivot,
                   Vec2 pos, Vec2 size) {
    GameObject& o = scene.CreateObject(name, &parent);
    auto& rt = o.AddComponent<ui::RectTransform>();
    rt.Anchor(anchor, pivot, size);
    rt.SetAnchoredPosition(pos);
    return o;
}

ui::Image& Picture(GameObject& o, const ui::Sprite* sprite, Vec4 colour) {
    auto& image = o.AddComponent<ui::Image>();
    image.sprite = sprite;
    image.color = colour;
    // The guide never takes a touch: the player presses what it points at.
    image.raycastTarget = false;
    return image;
}

// The sprite lives in the view's deque because the images keep its address, and adding at the end
// of a deque leaves earlier elements in place.
const ui::Sprite& Shape(std::deque<ui::Sprite>& shapes, const char* name, float radius, float border,
                        Vec4 borderColour, float topShade = 1.f, float bottomShade = 1.f) {
    ui::Sprite s;
    s.name = name;
    s.kind = ui::Sprite::Kind::RoundedBox;
    s.radius = radius;
    s.border = border;
    s.borderColour = borderColour;
    s.topShade = topShade;
    s.bottomShade = bottomShade;
    shapes.push_back(s);
    return shapes.back();
}

} // namespace

FingerLayerWidgets BuildFingerLayer(engine::Scene& scene, const ui::Canvas* screens) {
    FingerLayerWidgets out;
    GameObject& layer = scene.CreateObject("FingerLayer");
    layer.SetActive(false);
    out.layer = &layer;
    auto& view = layer.AddComponent<FingerLayerUI>();
    std::deque<ui::Sprite>& shapes = view.shapes;
    const Vec4 outline{0.12f, 0.13f, 0.18f, 1.f};
    const ui::Sprite& skin = Shape(shapes, "fingerSkin", 60.f, 7.f, outline, 1.f, 0.86f);
    const ui::Sprite& disc = Shape(shapes, "fingerRing", 1000.f, 0.f, outline);
    const ui::Sprite& bar = Shape(shapes, "fingerLine", 10.f, 0.f, outline);
    layer.AddComponent<ui::RectTransform>();
    auto& canvas = layer.AddComponent<ui::Canvas>();
    canvas.referenceResolution = {0.f, 0.f}; // no scaler: one unit is one pixel
    canvas.sortOrder = FingerLayerUI::kSortOrder;
    auto& group = layer.AddComponent<ui::CanvasGroup>();
    // The layer starts invisible, and its opacity then comes from the controller. The group blocks
    // no raycasts, so touches reach the screens below even at full opacity.
    group.alpha = 0.f;
    group.interactable = false;
    group.blocksRaycasts = false;
    engine::Transform& root = layer.transform();

    // Created first, so that the line and the hand are drawn over the dimming.
    GameObject& dim = scene.CreateObject("TutorialDim", &root);
    dim.AddComponent<ui::RectTransform>().Stretch();
    Picture(dim, nullptr, {0.f, 0.f, 0.f, 0.55f});
    dim.SetActive(false);
    out.dim = &dim;

    // The line starts at its pivot (its left end) and grows along its own x.
    GameObject& line = Widget(scene, "Line", root, {0.f, 0.f}, {0.f, 0.5f}, {0.f, 0.f},
                              {0.f, FingerController::kLineThickness});
    Picture(line, &bar, {1.f, 1.f, 1.f, 0.85f});
    out.line = &line.transform();

    // A point without size, anchored to the bottom left corner, so its anchored position is a
    // pixel position on the screen. Ring and finger sit at its centre and move with it.
    GameObject& holder =
        Widget(scene, "FingerHolder", root, {0.f, 0.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    out.holder = &holder.transform();
    // The ring first: the hand is drawn over it.
    GameObject& ring =
        Widget(scene, "TapCircle", holder.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    // Zero scale hides the ring until something scales it up; the size is carried by the art
    // child.
    ring.transform().SetLocalScale(Vec3(0.f));
    GameObject& ringArt =
        Widget(scene, "TapCircleArt", ring.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {90.f, 90.f});
    Picture(ringArt, &disc, {1.f, 1.f, 1.f, 0.45f});
    out.ring = &ring.transform();

    // The hand hangs below and right of the fingertip, which is the holder's point.
    GameObject& finger =
        Widget(scene, "Finger", holder.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    out.finger = &finger.transform();
    // Also a point without size, at the fingertip, so scaling the hand keeps the tip where it
    // points.
    GameObject& hand =
        Widget(scene, "FingerArt", finger.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    const Vec4 white{1.f, 1.f, 1.f, 1.f};
    // Offsets are from the fingertip, y upwards. The index finger runs from 6 above it to 164
    // below, and the palm begins at -92, so they overlap by 72 units and leave no gap. The palm
    // comes first, so the finger and knuckles are drawn over it.
    Picture(Widget(scene, "Palm", hand.transform(), {0.5f, 0.5f}, {0.f, 1.f}, {-38.f, -92.f}, {150.f, 150.f}),
            &skin, white);
    Picture(Widget(scene, "Index", hand.transform(), {0.5f, 0.5f}, {0.5f, 1.f}, {0.f, 6.f}, {62.f, 170.f}),
            &skin, white);
    Picture(
        Widget(scene, "Knuckles", hand.transform(), {0.5f, 0.5f}, {0.f, 1.f}, {22.f, -92.f}, {92.f, 56.f}),
        &skin, white);

    view.canvasGroup = &group;
    // The same object as `out.line`, seen as a rectangle: the view needs its size, the caller its
    // transform.
    view.line = line.GetComponent<ui::RectTransform>();
    view.handArt = &hand.transform();
    view.ringArt = &ringArt.transform();
    view.screens = screens;
    out.view = &view;
    return out;
}
