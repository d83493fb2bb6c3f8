/*
 * Opening the panel saves the scene's time scale and sets it to zero, and resuming puts the saved
 * value back; the canvases above the screens go off and on with it. The switches keep no state of
 * their own: each click reads the channel's current value, raises the opposite one and updates the
 * pictures here and in the settings widget. Quit runs the callback if one is set.
 */
#include "ui/PauseUI.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "foundation/EventChannels.h"
#include "presentation/AudioManager.h"
#include "ui/SettingsUI.h"

namespace {

void UIClick() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->UIClick();
}

void Show(engine::ui::Image& image, bool on, const engine::ui::Sprite* onSprite,
          const engine::ui::Sprite* offSprite) {
    image.sprite = on ? onSprite : offSprite;
}

} // namespace

bool PauseUI::IsOpen() const {
    return panel->activeSelf();
}

void PauseUI::Open() {
    // A second Open would save the zero set by the first as the time scale, and Resume would then
    // leave the game frozen.
    if (IsOpen())
        return;
    UIClick();
    // Done before the panel is activated, so it appears with the right pictures.
    ShowSwitches();
    panel->SetActive(true);
    m_timeScale = scene().time().timeScale;
    scene().time().timeScale = 0.f;
    for (engine::ui::Canvas* c : layersAbove)
        if (c)
            c->SetEnabled(false);
}

void PauseUI::OnResumeClick() {
    if (!IsOpen())
        return;
    UIClick();
    panel->SetActive(false);
    scene().time().timeScale = m_timeScale;
    for (engine::ui::Canvas* c : layersAbove)
        if (c)
            c->SetEnabled(true);
}

// The switches say what the channels hold now: the settings widget may have flipped them.
void PauseUI::ShowSwitches() {
    Show(*volumeImage, VolumeStateChannel->CurrentValue, volumeOnSprite, volumeOffSprite);
    Show(*vibrationImage, VibrationStateChannel->CurrentValue, vibrationOnSprite, vibrationOffSprite);
}

void PauseUI::OnVolumeButtonClick() {
    // Worked out once, before the event, so the channel and both pictures get the same value.
    const bool on = !VolumeStateChannel->CurrentValue;
    VolumeStateChannel->RaiseEvent(on);
    Show(*volumeImage, on, volumeOnSprite, volumeOffSprite);
    Show(*settings->volumeImage, on, settings->volumeOnSprite, settings->volumeOffSprite);
}

void PauseUI::OnVibrationButtonClick() {
    UIClick();
    const bool on = !VibrationStateChannel->CurrentValue;
    VibrationStateChannel->RaiseEvent(on);
    Show(*vibrationImage, on, vibrationOnSprite, vibrationOffSprite);
    Show(*settings->vibrationImage, on, settings->vibrationOnSprite, settings->vibrationOffSprite);
}

void PauseUI::OnQuitClick() {
    UIClick();
    if (quit)
        quit();
    else
        engine::Application::Quit();
}
