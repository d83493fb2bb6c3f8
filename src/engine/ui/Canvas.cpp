/*
 * Turns the enabled canvases of a scene into a flat list of laid-out widgets and finds the one
 * under a screen point. Enabling and disabling keep a list of live canvases in the current World;
 * layout walks it by sort order, pushes a root node per canvas and recurses depth-first, so a node
 * can inherit from its parent's finished entry. The raycast reads the same list backwards, so it
 * needs a layout run first and sees positions as of that run.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::ui {

Vec2 Canvas::screenSize() const {
    // Both sides must be positive: an override with only one set falls through to the camera.
    if (screenSizeOverride.x > 0.f && screenSizeOverride.y > 0.f)
        return screenSizeOverride;
    if (const Camera* cam = Camera::main(scene()))
        return {float(cam->pixelWidth()), float(cam->pixelHeight())};
    const PixelSize s = Camera::screenSize();
    return {float(s.width), float(s.height)};
}

float Canvas::ScaleFactorFor(Vec2 screen) const {
    // The logarithms need positive ratios and layout divides by the result, so a zero-sized window
    // or reference scales by 1. Written as a negation, the test also catches NaN.
    if (!(screen.x > 0.f && screen.y > 0.f) || !(referenceResolution.x > 0.f && referenceResolution.y > 0.f))
        return 1.f;
    float match = matchWidthOrHeight;
    // With reference 1080x1920, a 1920x1080 window has aspect 1.78 against 0.56, so match is 1 and
    // the scale is 1080 / 1920 = 0.5625.
    if (match < 0.f)
        match = screen.x / screen.y > referenceResolution.x / referenceResolution.y ? 1.f : 0.f;
    match = std::clamp(match, 0.f, 1.f);
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::scaleFactor() const {
    return ScaleFactorFor(screenSize());
}

bool Affine2::Invert(Vec2 screen, Vec2& local) const {
    const float det = x.x * y.y - x.y * y.x;
    // An axis scaled to zero leaves no inverse; `local` stays unwritten and Contains reports a
    // miss.
    if (std::fabs(det) < 1e-12f)
        return false;
    const Vec2 d = screen - origin;
    local = {(d.x * y.y - d.y * y.x) / det, (x.x * d.y - x.y * d.x) / det};
    return true;
}

Vec2 UiNode::Corner(int i) const {
    static constexpr Vec2 kUnit[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    // The mask wraps the index, so corner 4 is corner 0 again.
    return toScreen.Apply(rectMin + kUnit[i & 3] * rectSize);
}

bool UiNode::Contains(Vec2 screen) const {
    Vec2 p;
    if (!toScreen.Invert(screen, p))
        return false;
    p -= rectMin;
    return p.x >= 0.f && p.y >= 0.f && p.x <= rectSize.x && p.y <= rectSize.y;
}

namespace {

struct LiveList {
    std::vector<Canvas*> canvases;
};

std::vector<Canvas*>& LiveCanvases() {
    return World::Current().Get<LiveList>().canvases;
}

} // namespace

const std::vector<Canvas*>& Canvas::Live() {
    return LiveCanvases();
}

void Canvas::OnEnable() {
    LiveCanvases().push_back(this);
}

void Canvas::OnDisable() {
    auto& live = LiveCanvases();
    // Keeps the order of the remaining canvases, which breaks ties between equal sort orders.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

namespace {

void ApplyGroups(const GameObject& o, UiNode& n) {
    for (const auto& c : o.components())
        if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->isActiveAndEnabled()) {
            n.alpha *= g->alpha;
            n.interactable = n.interactable && g->interactable;
            n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
        }
}

void LayoutChildren(const Transform& parentTransform, int parentIndex, std::vector<UiNode>& out) {
    for (const Transform* child : parentTransform.children()) {
        GameObject& o = child->gameObject();
        // Skipping a child here, or below for lacking a RectTransform, drops its whole subtree.
        if (!o.IsValid() || !o.activeInHierarchy())
            continue;
        RectTransform* rt = o.GetComponent<RectTransform>();
        if (!rt)
            continue;
        // Fetched by index for every child, since pushes made for the previous sibling may have
        // reallocated `out`.
        const UiNode p = out[size_t(parentIndex)];
        const Vec2 aMin = p.rectMin + rt->anchorMin * p.rectSize;
        const Vec2 aMax = p.rectMin + rt->anchorMax * p.rectSize;
        UiNode n;
        n.object = &o;
        n.rect = rt;
        // For a parent 1000 wide, anchors 0 and 1 with sizeDelta -40 give 960; a pivot of 0.5 then
        // puts rectMin at -480.
        n.rectSize = aMax - aMin + rt->sizeDelta;
        n.rectMin = -rt->pivot * n.rectSize;
        const Quat q = child->localRotation();
        const Vec3 s = child->localScale();
        const Vec3 ax = q * Vec3(1.f, 0.f, 0.f), ay = q * Vec3(0.f, 1.f, 0.f);
        Affine2 local;
        // Dropping z flattens the turned axis: 60 degrees about y halves the width.
        local.x = Vec2(ax.x, ax.y) * s.x;
        local.y = Vec2(ay.x, ay.y) * s.y;
        local.origin = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition();
        n.toScreen = p.toScreen.Then(local);
        n.scale = p.scale;
        n.alpha = p.alpha;
        n.interactable = p.interactable;
        n.blocksRaycasts = p.blocksRaycasts;
        n.parent = parentIndex;
        ApplyGroups(o, n);
        out.push_back(n);
        LayoutChildren(*child, int(out.size()) - 1, out);
    }
}

} // namespace

void LayoutCanvases(const Scene& scene, std::vector<UiNode>& out) {
    out.clear();
    // Canvases are few: pick them in sort order (ties in enabling order) without a second list.
    const std::vector<Canvas*>& live = Canvas::Live();
    long lastOrder = std::numeric_limits<long>::min();
    long lastIndex = -1;
    for (;;) {
        long best = -1;
        for (size_t i = 0; i < live.size(); ++i) {
            const Canvas* c = live[i];
            if (&c->scene() != &scene)
                continue;
            const long order = c->sortOrder;
            // Takes the smallest (order, index) pair beyond the last one drawn: sort orders 5, 0,
            // 5 come out as indices 1, 0, 2.
            const bool after = order > lastOrder || (order == lastOrder && long(i) > lastIndex);
            if (after && (best < 0 || order < live[size_t(best)]->sortOrder))
                best = long(i);
        }
        if (best < 0)
            return;
        const Canvas* next = live[size_t(best)];
        lastOrder = next->sortOrder;
        lastIndex = best;
        UiNode root;
        root.object = &next->gameObject();
        root.rect = root.object->GetComponent<RectTransform>();
        root.scale = next->scaleFactor();
        root.rectSize = next->screenSize() / root.scale;
        root.toScreen.x = {root.scale, 0.f};
        root.toScreen.y = {0.f, root.scale};
        ApplyGroups(*root.object, root);
        out.push_back(root);
        LayoutChildren(root.object->transform(), int(out.size()) - 1, out);
    }
}

// A widget faded out completely takes no pointer: an invisible icon or bin never eats a
// touch meant for what the player can see.
constexpr float kVisibleAlpha = 0.01f;

const UiNode* RaycastNodes(const std::vector<UiNode>& nodes, Vec2 screen) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        // `interactable` is not tested, so a disabled widget still takes the hit.
        if (!it->blocksRaycasts || !it->Contains(screen))
            continue;
        // Without a qualifying graphic the search goes on to the nodes beneath. The result points
        // into `nodes` and dies with the next layout into it.
        for (const auto& c : it->object->components())
            if (const auto* g = dynamic_cast<const Graphic*>(c.get());
                g && g->raycastTarget && g->isActiveAndEnabled() && g->color.w * it->alpha >= kVisibleAlpha)
                return &*it;
    }
    return nullptr;
}

} // namespace engine::ui
