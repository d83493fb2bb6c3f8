#pragma once

// The pause panel over the field: Resume, the sound and vibration switches, and Quit. While it
// is open the game's clock stands still (a fight stops where it is), the layers drawn above
// the screens (the finger guide) are put away, and the panel covers every other button.
#include "engine/core/Component.h"

#include <functional>
#include <vector>

class BoolStateEventChannelSO;
class SettingsUI;
namespace engine {
class GameObject;
}
namespace engine::ui {
class Canvas;
class Image;
struct Sprite;
} // namespace engine::ui

class PauseUI : public engine::Component {
public:
    engine::GameObject* panel = nullptr;
    BoolStateEventChannelSO* VolumeStateChannel = nullptr;
    BoolStateEventChannelSO* VibrationStateChannel = nullptr;
    engine::ui::Image* volumeImage = nullptr;
    engine::ui::Image* vibrationImage = nullptr;
    const engine::ui::Sprite* volumeOnSprite = nullptr;
    const engine::ui::Sprite* volumeOffSprite = nullptr;
    const engine::ui::Sprite* vibrationOnSprite = nullptr;
    const engine::ui::Sprite* vibrationOffSprite = nullptr;
    // The settings widget, whose switches show the same pictures; may be null.
    SettingsUI* settings = nullptr;
    // Canvases drawn above the screens, hidden while the panel is open.
    std::vector<engine::ui::Canvas*> layersAbove;
    // The way out: the window's close path. Unset, Quit asks the application to quit.
    std::function<void()> quit;

    bool IsOpen() const;
    void Open();
    void OnResumeClick();
    void OnVolumeButtonClick();
    void OnVibrationButtonClick();
    void OnQuitClick();

private:
    void ShowSwitches();

    float m_timeScale = 1.f;
};
