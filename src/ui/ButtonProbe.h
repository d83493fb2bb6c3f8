#pragma once

// What a finger would meet at a button: the one place that says whether a button of the
// screens is there to press. The window's keys, the script's `press` and the window's trace
// all ask it.
#include "engine/core/MathUtil.h"

#include <string_view>

class TutorialButtonBoard;
namespace engine {
class Scene;
namespace ui {
class Button;
}
} // namespace engine

struct ButtonProbe {
    enum class State { Pressable, NoSuchButton, Hidden, Covered, NotInteractable };
    State state = State::NoSuchButton;
    // The button of that name that is showing, else any of that name.
    engine::ui::Button* button = nullptr;
    // Its centre in screen pixels (origin bottom-left); set unless Hidden or NoSuchButton.
    engine::Vec2 centre{0.f, 0.f};
};

// The button of that name that is showing, else any of that name (to say it is hidden).
engine::ui::Button* FindButton(const engine::Scene& scene, std::string_view name);

// SettingsClose is the gear (Settings) while the settings widget is open and Hidden while it is
// closed. A button the tutorial hides (board may be null: no tutorial) counts as Hidden; so does one
// that is switched off or faded out. Covered: the widget raycast at its centre finds another
// widget on top.
ButtonProbe ProbeButton(engine::Scene& scene, std::string_view name, const TutorialButtonBoard* board);

// Whether the settings widget is open (its gear closes it).
bool SettingsPanelOpen(const engine::Scene& scene);
