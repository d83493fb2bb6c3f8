/*
 * Once a frame the view copies the controller's opacity and line size to its widgets, then decides
 * whether the tap pose needs work. If the tip has moved or the dim is up, it lays out the scene's
 * canvases into one node list that both later steps read: the pose finds the button under the tip
 * and picks the hand's turn, and the cut-out shapes the dim around that button. The pose comes
 * first because it sets the target the cut-out looks up. A separate builder creates the widgets
 * and wires the view's pointers; until the caller sets the controller, the update does nothing.
 */
#include "ui/FingerLayerUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "tutorial/FingerController.h"
#include "ui/WidgetBuilder.h"

#include <algorithm>
#include <cmath>

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace ui = engine::ui;

namespace {

using Area = FingerLayerUI::Area;

// The axis-aligned box around the node's four corners, so a turned node gets the box that encloses
// it. It starts inside out at plus and minus 1e9, so the first corner replaces both ends.
Area Bounds(const ui::UiNode& n) {
    Area a{Vec2(1e9f), Vec2(-1e9f)};
    for (int i = 0; i < 4; ++i) {
        a.lo = glm::min(a.lo, n.Corner(i));
        a.hi = glm::max(a.hi, n.Corner(i));
    }
    return a;
}

// Where a label's glyphs lie in its box: bold glyphs run about 0.62 of the size wide.
Area GlyphBounds(const ui::UiNode& n, const ui::Text& t) {
    Area a = Bounds(n);
    // An estimate, not a measurement: four characters at size 40 and scale 1 give 0.62 * 40 * 4 =
    // 99.2 pixels. The box's own width is the ceiling, so a long text claims no room outside its
    // box.
    const float width = std::min(a.hi.x - a.lo.x, 0.62f * t.fontSize * n.scale * float(t.text().size()));
    if (t.hAlign == ui::Text::HAlign::Left)
        a.hi.x = a.lo.x + width;
    else if (t.hAlign == ui::Text::HAlign::Right)
        a.lo.x = a.hi.x - width;
    else {
        const float mid = 0.5f * (a.lo.x + a.hi.x);
        a = {{mid - 0.5f * width, a.lo.y}, {mid + 0.5f * width, a.hi.y}};
    }
    return a;
}

// The walk starts at t itself, so an object counts as under itself. Pose relies on that to leave
// out the tapped button along with its children.
bool Under(const engine::Transform& t, const engine::Transform& root) {
    for (const engine::Transform* p = &t; p; p = p->parent())
        if (p == &root)
            return true;
    return false;
}

} // namespace

void FingerLayerUI::OnLateUpdate() {
    if (!finger)
        return;
    if (canvasGroup)
        canvasGroup->alpha = finger->alpha;
    if (line)
        line->sizeDelta = finger->lineSize;
    // The layer's canvas has no scaler, so the art takes the screens' scale here: at 1.5 the 90
    // unit ring is 135 pixels wide.
    const float scale = screens ? screens->scaleFactor() : 1.f;
    for (engine::Transform* art : {handArt, ringArt})
        if (art)
            art->SetLocalScale(Vec3(scale, scale, 1.f));

    const engine::Transform* holder = finger->fingerHolder;
    const bool dimmed = finger->tutorialDim && finger->tutorialDim->activeSelf();
    if (!finger->IsTapping() || !holder) {
        m_target.reset();
        // No tip comes near this point, so the next tap counts as moved and poses the hand afresh,
        // even on the same spot.
        m_posedAt = Vec2(-1e9f);
        if (m_angle != 0.f && handArt)
            handArt->SetLocalRotation(engine::math::Identity());
        m_angle = 0.f;
        // The target is gone and the screen is passed as zero, so all four parts get size zero and
        // nothing is dimmed while the finger isn't tapping.
        if (dimmed)
            CutOut(Vec2(0.f));
        return;
    }
    const Vec2 tip(holder->position());
    // Half a pixel of slack keeps a resting finger from repeating the layout and the scoring each
    // frame. With the dim up the layout still runs, as the button may move or change size under
    // the finger.
    const bool moved = glm::length(tip - m_posedAt) > 0.5f;
    if (!moved && !dimmed)
        return;
    engine::ui::LayoutCanvases(scene(), m_nodes);
    // The layer's own node spans its canvas, where one unit is one pixel, so its size is the
    // screen's.
    Vec2 screen(0.f);
    for (const ui::UiNode& n : m_nodes)
        if (n.object == &gameObject())
            screen = n.rectSize;
    if (moved)
        Pose(tip, screen, scale);
    if (dimmed)
        CutOut(screen);
}

void FingerLayerUI::Pose(Vec2 tip, Vec2 screen, float scale) {
    m_posedAt = tip;
    // The button under the fingertip.
    m_target.reset();
    // The hit may be a child of the button, such as its label, so the walk goes up to the nearest
    // object that has a Button. If there is none, the target stays empty.
    if (const ui::UiNode* hit = ui::RaycastNodes(m_nodes, tip))
        for (engine::Transform* t = &hit->object->transform(); t; t = t->parent())
            if (t->gameObject().GetComponent<ui::Button>()) {
                m_target = engine::Ref<GameObject>(&t->gameObject());
                break;
            }
    const engine::Transform* target = m_target ? &m_target->transform() : nullptr;

    // What the hand should leave in view: the glyphs of every label (the tapped button's
    // price too; a label still fading in counts, as it is about to show) and every other
    // button in the player's view.
    m_keepClear.clear();
    for (const ui::UiNode& n : m_nodes) {
        if (n.alpha < 0.5f || Under(n.object->transform(), transform()))
            continue;
        if (const auto* text = n.object->GetComponent<ui::Text>();
            text && text->isActiveAndEnabled() && !text->text().empty())
            m_keepClear.push_back(GlyphBounds(n, *text));
        if (const auto* button = n.object->GetComponent<ui::Button>();
            button && button->isActiveAndEnabled() && (!target || !Under(n.object->transform(), *target))) {
            // A button counts if its centre hits the button itself, something inside it or nothing
            // at all. One whose centre lies behind another widget, such as an open panel, doesn't
            // restrict the hand.
            const ui::UiNode* hit = ui::RaycastNodes(m_nodes, n.Center());
            if (!hit || Under(hit->object->transform(), n.object->transform()))
                m_keepClear.push_back(Bounds(n));
        }
    }
    // Turns of the hand about the fingertip, each scored by the points of the hand that lie
    // over those or off the screen; the first of equals wins, so the hand hangs below the tip
    // wherever that covers nothing.
    constexpr float kTurns[] = {0.f,   180.f,  -90.f, 90.f,  150.f, -150.f, 120.f, -120.f,
                                30.f,  -30.f,  60.f,  -60.f, 165.f, -165.f, 135.f, -135.f,
                                105.f, -105.f, 75.f,  -75.f, 45.f,  -45.f,  15.f,  -15.f};
    // A 6 by 6 grid on each of the three hand parts makes 108 points per turn.
    constexpr int kSamples = 6;
    int best = -1;
    for (const float angle : kTurns) {
        const float c = std::cos(glm::radians(angle)), s = std::sin(glm::radians(angle));
        int covered = 0;
        for (const Area& part : kHandParts)
            for (int i = 0; i < kSamples; ++i)
                for (int j = 0; j < kSamples; ++j) {
                    // The added half puts each point in the middle of its cell: the palm is 150
                    // wide from -38, so its first column lies at -38 + 150 * 0.5 / 6 = -25.5.
                    const Vec2 local =
                        part.lo + (part.hi - part.lo) * (Vec2(float(i), float(j)) + 0.5f) / float(kSamples);
                    // Rotates about the tip, then scales to pixels. At 90 degrees a point 100
                    // below the tip lands 100 to its right. This has to agree with the rotation
                    // given to handArt below, or the scored hand isn't the one drawn.
                    const Vec2 p = tip + scale * Vec2(c * local.x - s * local.y, s * local.x + c * local.y);
                    const bool off = p.x < 0.f || p.y < 0.f || p.x > screen.x || p.y > screen.y;
                    covered += off ? 1 : 0;
                    // Hits add up, so a point over a label that lies on another button counts
                    // twice.
                    for (const Area& a : m_keepClear)
                        covered += p.x >= a.lo.x && p.x <= a.hi.x && p.y >= a.lo.y && p.y <= a.hi.y ? 1 : 0;
                }
        // best is -1 until the first turn is scored, so a turn is chosen even if all of them cover
        // something.
        if (best < 0 || covered < best) {
            best = covered;
            m_angle = angle;
        }
    }
    if (handArt)
        handArt->SetLocalRotation(engine::math::AngleAxis(m_angle, engine::math::kForward));
}

void FingerLayerUI::CutOut(Vec2 screen) {
    Area hole{Vec2(0.f), Vec2(0.f)};
    if (const GameObject* target = m_target.get())
        for (const ui::UiNode& n : m_nodes)
            if (n.object == target) {
                // A button from x = 100 to 300 gives a hole from 94 to 306. Clamping to the screen
                // means a button wholly outside it ends with no area and falls into the full dim
                // below.
                hole = Bounds(n);
                hole.lo = glm::max(hole.lo - Vec2(kCutOutMargin), Vec2(0.f));
                hole.hi = glm::min(hole.hi + Vec2(kCutOutMargin), screen);
            }
    if (hole.Size() <= 0.f) {
        // No button to leave out: the first part dims the whole screen.
        hole = {Vec2(0.f, screen.y), Vec2(screen.x, screen.y)};
    }
    // Below and above take the full width, left and right just the hole's height, so the
    // translucent parts don't overlap and darken twice. On a 1000 by 2000 screen with a hole from
    // (400, 600) to (600, 700), they measure 1000x600, 1000x1300, 400x100 and 400x100. The order
    // matches dimParts.
    const Area parts[] = {{Vec2(0.f), Vec2(screen.x, hole.lo.y)},
                          {Vec2(0.f, hole.hi.y), screen},
                          {Vec2(0.f, hole.lo.y), Vec2(hole.lo.x, hole.hi.y)},
                          {Vec2(hole.hi.x, hole.lo.y), Vec2(screen.x, hole.hi.y)}};
    for (size_t i = 0; i < dimParts.size(); ++i)
        if (ui::RectTransform* part = dimParts[i]) {
            part->sizeDelta = glm::max(parts[i].hi - parts[i].lo, Vec2(0.f));
            part->SetAnchoredPosition(parts[i].lo);
        }
}

FingerLayerWidgets BuildFingerLayer(engine::Scene& scene, const ui::Canvas* screens) {
    FingerLayerWidgets out;
    GameObject& layer = scene.CreateObject("FingerLayer");
    // Switched off before any component is added, and left off for the caller to activate once the
    // controller is in place.
    layer.SetActive(false);
    out.layer = &layer;
    auto& view = layer.AddComponent<FingerLayerUI>();
    // The images keep pointers to these sprites. A deque leaves its elements where they are when
    // it grows at the end; a vector could move them.
    std::deque<ui::Sprite>& shapes = view.shapes;
    const Vec4 outline{0.12f, 0.13f, 0.18f, 1.f}, white{1.f, 1.f, 1.f, 1.f};
    const ui::Sprite& skin = widgets::Shape(
        shapes, "fingerSkin",
        {.radius = 60.f, .border = 7.f, .borderColour = outline, .topShade = 1.f, .bottomShade = 0.86f});
    const ui::Sprite& disc =
        widgets::Shape(shapes, "fingerRing", {.radius = 1000.f, .borderColour = outline});
    const ui::Sprite& bar = widgets::Shape(shapes, "fingerLine", {.radius = 10.f, .borderColour = outline});
    // The guide never takes a touch: the player presses what it points at.
    constexpr bool kNoTouch = false;
    layer.AddComponent<ui::RectTransform>();
    auto& canvas = layer.AddComponent<ui::Canvas>();
    canvas.referenceResolution = {0.f, 0.f}; // no scaler: one unit is one pixel
    canvas.sortOrder = FingerLayerUI::kSortOrder;
    auto& group = layer.AddComponent<ui::CanvasGroup>();
    group.alpha = 0.f;
    group.interactable = false;
    group.blocksRaycasts = false;
    engine::Transform& root = layer.transform();

    // The dim: four parts around the tapped button, laid out by the view each frame.
    GameObject& dim = scene.CreateObject("TutorialDim", &root);
    dim.AddComponent<ui::RectTransform>().Stretch();
    // The same order as the parts in CutOut, which addresses them by index.
    const char* dimNames[] = {"DimBelow", "DimAbove", "DimLeft", "DimRight"};
    for (size_t i = 0; i < view.dimParts.size(); ++i) {
        GameObject& part =
            widgets::Rect(scene, dimNames[i], dim.transform(), {.anchor = {0.f, 0.f}, .pivot = {0.f, 0.f}});
        widgets::Picture(part, nullptr, {0.f, 0.f, 0.f, 0.55f}, kNoTouch);
        view.dimParts[i] = part.GetComponent<ui::RectTransform>();
    }
    dim.SetActive(false);
    out.dim = &dim;

    // The line starts at its pivot (its left end) and grows along its own x.
    GameObject& line = widgets::Rect(
        scene, "Line", root,
        {.anchor = {0.f, 0.f}, .size = {0.f, FingerController::kLineThickness}, .pivot = {0.f, 0.5f}});
    widgets::Picture(line, &bar, {1.f, 1.f, 1.f, 0.85f}, kNoTouch);
    out.line = &line.transform();

    GameObject& holder = widgets::Rect(scene, "FingerHolder", root, {.anchor = {0.f, 0.f}});
    out.holder = &holder.transform();
    // The ring first: the hand is drawn over it.
    GameObject& ring = widgets::Rect(scene, "TapCircle", holder.transform(), {});
    // The ring starts invisible at scale zero. Its picture sits on a child because the view
    // overwrites the art's scale each frame; set on one object, the two scales would clash. The
    // finger and its art are split likewise.
    ring.transform().SetLocalScale(Vec3(0.f));
    GameObject& ringArt = widgets::Rect(scene, "TapCircleArt", ring.transform(), {.size = {90.f, 90.f}});
    widgets::Picture(ringArt, &disc, {1.f, 1.f, 1.f, 0.45f}, kNoTouch);
    out.ring = &ring.transform();

    // The hand hangs below and right of the fingertip, which is the holder's point.
    GameObject& finger = widgets::Rect(scene, "Finger", holder.transform(), {});
    out.finger = &finger.transform();
    GameObject& hand = widgets::Rect(scene, "FingerArt", finger.transform(), {});
    const char* parts[] = {"Palm", "Index", "Knuckles"};
    // Drawn from the table that Pose scores, so the hand shown and the hand tested agree. Another
    // area there needs another name in parts, which shares the index.
    for (size_t i = 0; i < std::size(FingerLayerUI::kHandParts); ++i) {
        const FingerLayerUI::Area& a = FingerLayerUI::kHandParts[i];
        GameObject& part = widgets::Rect(scene, parts[i], hand.transform(),
                                         {.pos = a.lo, .size = a.hi - a.lo, .pivot = {0.f, 0.f}});
        widgets::Picture(part, &skin, white, kNoTouch);
    }

    view.canvasGroup = &group;
    view.line = line.GetComponent<ui::RectTransform>();
    view.handArt = &hand.transform();
    view.ringArt = &ringArt.transform();
    view.screens = screens;
    out.view = &view;
    return out;
}
