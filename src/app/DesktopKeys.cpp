/*
 * Turns key presses into clicks on the screens' buttons. The update walks the key table and then
 * handles Escape and Start, and both paths go through the same probe, so a button that can't be
 * pressed now ignores its key too.
 */
#include "app/DesktopKeys.h"

#include "app/GameScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "ui/ButtonProbe.h"
#include "ui/PauseUI.h"

bool DesktopKeys::PressIfPressable(std::string_view name) {
    const ButtonProbe probe = ProbeButton(scene(), name, tutorial);
    if (probe.state != ButtonProbe::State::Pressable)
        return false;
    probe.button->Click();
    return true;
}

// Escape: the ad's close, the pause panel's Resume, or the pause panel. An ad on screen (its
// close shows) answers nothing else, whether or not it can be closed yet.
void DesktopKeys::Back() {
    if (PressIfPressable("AdClose"))
        return;
    if (const engine::ui::Button* ad = FindButton(scene(), "AdClose");
        ad && ad->gameObject().activeInHierarchy())
        return;
    if (pause && pause->IsOpen()) {
        PressIfPressable("Resume");
        return;
    }
    if (pause)
        pause->Open();
}

void DesktopKeys::OnUpdate() {
    const engine::InputSystem& input = engine::InputSystem::For(scene());
    for (const Binding& b : kBindings) {
        if (!input.GetKeyDown(b.key))
            continue;
        // The break leaves just the inner loop: Enter that pressed Fight doesn't go on to Claim,
        // while other keys of the same frame still count.
        for (std::string_view name : b.buttons)
            if (!name.empty() && PressIfPressable(name))
                break;
    }
    // One call for both keys; two could open the panel and resume in the same frame.
    if (input.GetKeyDown(engine::Key::Escape) || input.GetKeyDown(engine::Key::PadStart))
        Back();
}

DesktopKeys& AddDesktopKeys(GameWorld& world) {
    engine::GameObject& o = world.scene->CreateObject("DesktopKeys");
    DesktopKeys& keys = o.AddComponent<DesktopKeys>();
    // Copies pointers out of the world, so the scene must be built first.
    keys.tutorial = world.tutorial.buttons;
    keys.pause = world.ui.pause;
    return keys;
}
