#pragma once

// The window's keys for the screens' buttons. Each key stands for buttons by their designer
// names and presses the first of them that a finger could press now (showing, not hidden by
// the tutorial, not covered by a panel or pop-up, interactable), through the button's own
// click, so it does exactly what the press does; otherwise it does nothing. B buys a tank,
// D a drone, Enter (or the keypad's) presses Fight or a result's Claim, N its No thanks.
// Escape (or a pad's Start) closes a full-screen ad first, else resumes from the pause panel,
// else opens it. Only the window has it; headless runs press buttons through the play driver.
#include "engine/core/Component.h"
#include "engine/input/InputTypes.h"

#include <array>
#include <string_view>

class PauseUI;
class TutorialButtonBoard;
struct GameWorld;

class DesktopKeys : public engine::Component {
public:
    struct Binding {
        engine::Key key;
        std::array<std::string_view, 2> buttons; // tried in order; empty: none
    };
    static constexpr Binding kBindings[] = {
        {engine::Key::B, {"BuyTank"}},
        {engine::Key::D, {"BuyDrone"}},
        {engine::Key::Return, {"Fight", "Claim"}},
        {engine::Key::KeypadEnter, {"Fight", "Claim"}},
        {engine::Key::N, {"NoThanks"}},
    };

    // The tutorial's buttons (the steps hide buttons there); null without a tutorial.
    const TutorialButtonBoard* tutorial = nullptr;
    PauseUI* pause = nullptr;

    // Presses the button `name` if a finger could press it now; whether it did.
    bool PressIfPressable(std::string_view name);

protected:
    void OnUpdate() override;

private:
    void Back();
};

// Adds the keys to the game scene, wired to its tutorial and pause panel.
DesktopKeys& AddDesktopKeys(GameWorld& world);
