/*
 * Shows a message by chaining two alpha tweens: the fade-in's completion starts the fade-out,
 * delayed by the holding time.
 */
#include "presentation/ToastMessage.h"

#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

void ToastMessage::ShowText(std::string_view msg, float duration, float fadeIn, float fadeOut) {
    ++m_shown;
    auto* tweens = engine::tween::TweenManager::Of(scene());
    if (tweens && canvasGroup)
        tweens->Kill(&canvasGroup->alpha);
    if (textMessage)
        textMessage->SetText(msg);
    if (!tweens || !canvasGroup)
        return;
    // The callback runs after this call has returned, so it takes its own copies of the pointers
    // and times.
    engine::ui::CanvasGroup* group = canvasGroup;
    tweens->To(&group->alpha, 1.f, fadeIn).SetLink(*group).OnComplete([tweens, group, duration, fadeOut] {
        tweens->To(&group->alpha, 0.f, fadeOut).SetLink(*group).SetDelay(duration);
    });
}
