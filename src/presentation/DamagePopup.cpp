/*
 * Runs a popup's life as two chained tweens: SetText starts the rise, its completion calls
 * FadeOut, and the end of the fade despawns the object. Both tweens carry the popup as their
 * target, so a single Kill clears whichever is running on reuse. With the default 0.75 s the fade
 * takes 0.375 s.
 */
#include "presentation/DamagePopup.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/pool/Templates.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"

namespace {
constexpr float kRise = 1.f;
constexpr float kFadeShare = 0.5f;
} // namespace

void DamagePopup::OnCreate() {
    if (!cam)
        if (const engine::Camera* main = engine::Camera::main(scene()))
            cam = &main->transform();
    if (tmp_text)
        defaultColor = tmp_text->color;
}

void DamagePopup::SetText(std::string_view displayText) {
    SetText(displayText, duration);
}

// The popup must already stand at its starting place, because the end of the rise is measured from
// the current position.
void DamagePopup::SetText(std::string_view displayText, float customDuration) {
    if (tmp_text) {
        tmp_text->SetText(displayText);
        tmp_text->color = defaultColor;
    }
    auto* tweens = engine::tween::TweenManager::Of(scene());
    if (!tweens) {
        return;
    }
    // A reused popup drops what its previous use left running.
    tweens->Kill(this);
    const engine::Vec3 end = transform().position() + engine::Vec3(0.f, kRise, 0.f);
    tweens
        ->To<engine::Vec3>([this] { return transform().position(); },
                           [this](engine::Vec3 p) { transform().SetPosition(p); }, end, customDuration)
        .SetTarget(*this)
        .OnComplete([this, customDuration] { FadeOut(customDuration * kFadeShare); });
}

void DamagePopup::Retext(std::string_view displayText) {
    if (tmp_text)
        tmp_text->SetText(displayText);
}

// With no label or no tween manager there is nothing to fade, so the popup is despawned at once.
void DamagePopup::FadeOut(float seconds) {
    auto* tweens = engine::tween::TweenManager::Of(scene());
    if (!tweens || !tmp_text) {
        engine::Despawn(gameObject());
        return;
    }
    tweens
        ->To<float>([this] { return tmp_text->alpha(); }, [this](float a) { tmp_text->SetAlpha(a); }, 0.f,
                    seconds)
        .SetTarget(*this)
        .OnComplete([this] {
            // An object that is already inactive is not despawned a second time.
            if (gameObject().activeInHierarchy())
                engine::Despawn(gameObject());
        });
}

void DamagePopup::OnLateUpdate() {
    if (!cam)
        return;
    const engine::Vec3 dir = engine::math::Normalize(transform().position() - cam->position());
    // The up vector is at right angles to both the line of sight and the camera's right axis,
    // which keeps the text level on screen even when the camera is tilted.
    transform().SetRotation(engine::math::LookRotation(dir, glm::cross(dir, cam->right())));
}
