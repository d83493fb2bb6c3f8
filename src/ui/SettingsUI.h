/*
 * Declares the settings widget's tunable sizes and timings, the scene objects it animates and its
 * three click handlers. The handlers work through private helpers that turn the gear, fade an icon
 * or flip a channel.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

class BoolStateEventChannelSO;
namespace engine::ui {
class Image;
class RectTransform;
struct Sprite;
} // namespace engine::ui

// The expanding settings widget: a gear that widens the panel and fades in the sound and
// vibration switches.
class SettingsUI : public engine::Component {
public:
    engine::Vec2 DEFAULT_SIZE{120.f, 120.f};
    engine::Vec2 EXPANDED_SIZE{360.f, 120.f};
    // Degrees about each axis. Opening turns the gear by the negated value and closing by the
    // value itself, so an open and close pair brings it back.
    engine::Vec3 ROTATE_ANIMATION_AXIS{0.f, 0.f, 90.f};
    engine::Vec3 PUNCH_RATIO{-0.25f, -0.25f, -0.25f};
    // Flip reads the current value from these channels and raises the opposite.
    BoolStateEventChannelSO* VolumeStateChannel = nullptr;
    BoolStateEventChannelSO* VibrationStateChannel = nullptr;
    float tweenDuration = 0.25f;
    engine::ui::RectTransform* panel = nullptr;
    engine::ui::RectTransform* settingsImageRect = nullptr;
    engine::ui::Image* volumeImage = nullptr;
    engine::ui::Image* vibrationImage = nullptr;
    const engine::ui::Sprite* vibrationOnSprite = nullptr;
    const engine::ui::Sprite* vibrationOffSprite = nullptr;
    const engine::ui::Sprite* volumeOnSprite = nullptr;
    const engine::ui::Sprite* volumeOffSprite = nullptr;
    // True from the press that opens the panel until the press that closes it, tweens included.
    bool isPanelOn = false;

    void OnSettingsButtonClick();
    void OnVolumeButtonClick();
    void OnVibrationButtonClick();

protected:
    void OnEnable() override;

private:
    void TurnGear(engine::Vec3 euler, float duration);
    void FadeIcon(engine::ui::Image* icon, float alpha, float duration, float delay);
    void Flip(BoolStateEventChannelSO* channel, engine::ui::Image* icon, const engine::ui::Sprite* on,
              const engine::ui::Sprite* off);
};
