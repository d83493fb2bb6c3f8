/*
 * Flies a label from its resting place to a target elsewhere on the interface, then hides it and
 * punches the scale of the element there. Fly clears what an earlier flight left, measures the way
 * on screen and starts a move and a shrink side by side. Land ends the flight when the move
 * completes, or at once when there is no tween manager or no laid-out target.
 */
#include "ui/RewardFlightUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Vec2;
using engine::Vec3;

void RewardFlightUI::Fly(std::string_view text) {
    if (!label)
        return;
    engine::ui::RectTransform* rect = label->gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rect)
        return;
    // Read on the first flight only: later the label may stand at the target, where its previous
    // flight ended.
    if (!m_started) {
        m_start = rect->anchoredPosition();
        m_started = true;
    }
    auto* tweens = engine::tween::TweenManager::Of(scene());
    if (tweens)
        tweens->Kill(rect);
    engine::tween::Kill(label->transform());
    label->SetText(text);
    rect->SetAnchoredPosition(m_start);
    label->transform().SetLocalScale(Vec3(1.f));
    label->gameObject().SetActive(true);
    m_flying = true;

    // The way to the coin, in the label's own canvas units: the two laid out on the screen.
    auto* events = engine::ui::EventSystem::Of(scene());
    const engine::ui::UiNode* from = events ? events->NodeOf(label->gameObject()) : nullptr;
    const Vec2 fromCentre = from ? from->Center() : Vec2(0.f);
    const float scale = from && from->scale > 0.f ? from->scale : 1.f;
    const engine::ui::UiNode* to = target && events ? events->NodeOf(target->gameObject()) : nullptr;
    if (!tweens || !to) {
        Land();
        return;
    }
    // Screen distance divided by the label's scale gives canvas units: 300 pixels at scale 1.5
    // become a move of 200.
    const Vec2 end = m_start + (to->Center() - fromCentre) / scale;
    tweens
        ->To<Vec2>([rect] { return rect->anchoredPosition(); },
                   [rect](Vec2 p) { rect->SetAnchoredPosition(p); }, end, seconds)
        .SetTarget(rect)
        .SetLink(*this)
        .OnComplete([this] { Land(); });
    engine::tween::ScaleTo(label->transform(), endScale, seconds).SetLink(*this);
}

void RewardFlightUI::Land() {
    m_flying = false;
    if (label)
        label->gameObject().SetActive(false);
    if (bump) {
        // A bump still running is stopped and the size reset, so landings in quick succession do
        // not build on a swollen scale.
        engine::tween::Kill(bump->transform());
        bump->transform().SetLocalScale(Vec3(1.f));
        engine::tween::PunchScale(bump->transform(), Vec3(0.15f, 0.15f, 0.f), 0.3f, 0, 0.f);
    }
}
