/*
 * Runs the settings panel: a gear that opens and closes it, and two switches inside for volume and
 * vibration. Enabling the component puts the off pictures on the icons whose stored setting is
 * off. The gear press toggles isPanelOn and starts the resize, the turn and the icon fades
 * together, all timed as shares of tweenDuration. Each switch goes through Flip, which sends the
 * new state over its channel and then changes the picture.
 */
#include "ui/SettingsUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventChannels.h"
#include "game/SettingsManager.h"
#include "presentation/AudioManager.h"

#include <memory>

using engine::Quat;
using engine::Vec3;

void SettingsUI::OnEnable() {
    const SettingsManager* settings = SettingsManager::Instance();
    if (!settings)
        return;
    if (!settings->Volume())
        volumeImage->sprite = volumeOffSprite;
    if (!settings->Vibration())
        vibrationImage->sprite = vibrationOffSprite;
}

void SettingsUI::TurnGear(Vec3 euler, float duration) {
    auto* tweens = engine::tween::TweenManager::Of(scene());
    if (!tweens)
        return;
    // Added to the gear's rotation about its own axes, step by step: turns that overlap (a
    // second press during the first turn) add up instead of fighting over the angle.
    struct Turn {
        engine::Transform* gear;
        Vec3 euler;
        float t;
    };
    // The getter and the setter share this one state, and their copies of the pointer keep it
    // alive for as long as the tween holds them.
    auto turn = std::make_shared<Turn>(Turn{&settingsImageRect->transform(), euler, 0.f});
    tweens
        ->To<float>([turn] { return turn->t; },
                    [turn](float t) {
                        // Applies only the progress made since the last step: going from 0.25 to
                        // 0.4 turns the gear by 0.15 of the whole angle.
                        const Quat step = engine::math::Euler(turn->euler * (t - turn->t));
                        turn->t = t;
                        turn->gear->SetLocalRotation(turn->gear->localRotation() * step);
                    },
                    1.f, duration)
        .SetTarget(*settingsImageRect);
}

void SettingsUI::FadeIcon(engine::ui::Image* icon, float alpha, float duration, float delay) {
    engine::tween::FadeTo(*icon, alpha, duration).SetDelay(delay);
}

void SettingsUI::OnSettingsButtonClick() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->UIClick();
    auto* tweens = engine::tween::TweenManager::Of(scene());
    const float d = tweenDuration;
    auto size = [&](engine::Vec2 to) {
        if (tweens)
            tweens->To(&panel->sizeDelta, to, d).SetLink(*panel);
    };
    if (isPanelOn) {
        isPanelOn = false;
        size(DEFAULT_SIZE);
        TurnGear(ROTATE_ANIMATION_AXIS, d);
        // The icons leave before the panel has finished closing. With d = 0.4 vibration is gone
        // after 0.1 seconds and volume after 0.2.
        FadeIcon(volumeImage, 0.f, 0.5f * d, 0.f);
        FadeIcon(vibrationImage, 0.f, 0.25f * d, 0.f);
    } else {
        isPanelOn = true;
        TurnGear(-ROTATE_ANIMATION_AXIS, d);
        size(EXPANDED_SIZE);
        // Opening staggers the fades in the other order. With d = 0.4 volume appears from 0.1 to
        // 0.2 seconds and vibration from 0.2 to 0.4, ending with the panel's growth.
        FadeIcon(volumeImage, 1.f, 0.25f * d, 0.25f * d);
        FadeIcon(vibrationImage, 1.f, 0.5f * d, 0.5f * d);
    }
}

void SettingsUI::Flip(BoolStateEventChannelSO* channel, engine::ui::Image* icon, const engine::ui::Sprite* on,
                      const engine::ui::Sprite* off) {
    // The channel's value decides, not the picture. It is read before the event is raised, so the
    // sprite matches the value that was sent.
    const bool nowOn = !channel->CurrentValue;
    channel->RaiseEvent(nowOn);
    icon->sprite = nowOn ? on : off;
    engine::tween::PunchScale(icon->transform(), PUNCH_RATIO, tweenDuration, 10, 1.f);
}

void SettingsUI::OnVolumeButtonClick() {
    Flip(VolumeStateChannel, volumeImage, volumeOnSprite, volumeOffSprite);
}

void SettingsUI::OnVibrationButtonClick() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->UIClick();
    Flip(VibrationStateChannel, vibrationImage, vibrationOnSprite, vibrationOffSprite);
}
