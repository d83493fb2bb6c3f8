/*
 * Fades a coloured area in when a unit is selected and out when the selection is cleared. The
 * channel calls OnUnitSelected, which starts a tween, and the tween drives SetAlpha, the one place
 * that writes the alpha and passes the colour to the renderer.
 */
#include "army/EnemyArea.h"

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/tween/TweenManager.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"

namespace {
// The channels EnemyArea listens to, each with its handler.
constexpr auto kListeners = Listen(&EnemyArea::UnitSelectedChannel, &EnemyArea::OnUnitSelected);
} // namespace

void EnemyArea::OnCreate() {
    // Pushes the initial colour to the renderer, which otherwise would not get it before the first
    // fade.
    SetAlpha(material.w);
    SubscribeAll(this, kListeners);
}

void EnemyArea::OnDestroy() {
    UnsubscribeAll(this, kListeners);
}

void EnemyArea::SetAlpha(float a) {
    material.w = a;
    static const int kColorId = engine::Shader::PropertyToID("_Color");
    m_block.SetColor(kColorId, material);
    if (meshRenderer)
        meshRenderer->SetPropertyBlock(m_block);
}

void EnemyArea::OnUnitSelected(Unit* unit) {
    auto* tweens = engine::tween::TweenManager::Of(scene());
    if (!tweens)
        return;
    // A fade cut short never completes, so the renderer stays on for the next one.
    tweens->Kill(this, false);
    if (unit) {
        if (meshRenderer)
            meshRenderer->SetEnabled(true);
        // The fade starts from the current alpha, so one interrupted at 0.2 continues from 0.2.
        // SetTarget ties the tween to this object, which is how the Kill above finds it.
        tweens
            ->To<float>([this] { return material.w; }, [this](float a) { SetAlpha(a); }, kShownAlpha,
                        kFadeSeconds)
            .SetTarget(*this);
        return;
    }
    tweens->To<float>([this] { return material.w; }, [this](float a) { SetAlpha(a); }, 0.f, kFadeSeconds)
        .SetTarget(*this)
        .OnComplete([this] {
            // Switched off only at the end, since doing it earlier would hide the fade.
            if (meshRenderer)
                meshRenderer->SetEnabled(false);
        });
}
