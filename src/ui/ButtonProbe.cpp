/*
 * Answers whether a press at a named button would reach it. ProbeButton finds the widget, then
 * tests in turn the tutorial's hiding, visibility, what a raycast at the centre hits, and
 * interactability; the first test that fails names the state. Nothing is cached, so the answer
 * holds only for the moment of the call.
 */
#include "ui/ButtonProbe.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "tutorial/TutorialButtonBoard.h"
#include "ui/SettingsUI.h"

engine::ui::Button* FindButton(const engine::Scene& scene, std::string_view name) {
    engine::ui::Button* any = nullptr;
    for (engine::ui::Button* b : scene.FindObjectsOfType<engine::ui::Button>(true)) {
        if (b->gameObject().name() != name)
            continue;
        if (b->gameObject().activeInHierarchy())
            return b;
        // The first match that is not showing is kept as the fallback while the search goes on for
        // one that is.
        if (!any)
            any = b;
    }
    return any;
}

namespace {

bool IsUnder(const engine::GameObject* hit, const engine::GameObject& widget) {
    // A raycast may hit a child such as the button's label, so the walk goes up from the hit to
    // its parents. No hit at all counts as not under the widget, which ProbeButton reports as
    // Covered.
    for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &widget)
            return true;
    return false;
}

} // namespace

ButtonProbe ProbeButton(engine::Scene& scene, std::string_view name, const TutorialButtonBoard* board) {
    // The settings widget closes with the gear that opened it: its close is the gear while
    // the widget is open, and nothing while it is closed.
    if (name == "SettingsClose") {
        if (SettingsPanelOpen(scene))
            return ProbeButton(scene, "Settings", board);
        ButtonProbe closed;
        closed.button = FindButton(scene, "Settings");
        closed.state = closed.button ? ButtonProbe::State::Hidden : ButtonProbe::State::NoSuchButton;
        return closed;
    }
    ButtonProbe probe;
    probe.button = FindButton(scene, name);
    if (board && !board->Showing(name)) {
        probe.state = ButtonProbe::State::Hidden; // a tutorial step hides it
        return probe;
    }
    if (!probe.button)
        return probe;
    auto& events = engine::ui::EventSystem::For(scene);
    engine::ui::Button& button = *probe.button;
    const engine::ui::UiNode* node =
        button.gameObject().activeInHierarchy() ? events.NodeOf(button.gameObject()) : nullptr;
    const auto* graphic = button.targetGraphic;
    // The alphas multiply: a graphic at 0.5 on a node at 0.015 gives 0.0075, which is under 0.01
    // and so Hidden, though neither is below the limit alone.
    if (!node || node->alpha < 0.01f || (graphic && graphic->color.w * node->alpha < 0.01f)) {
        probe.state = ButtonProbe::State::Hidden;
        return probe;
    }
    probe.centre = node->Center();
    // Tested before IsInteractable, so a disabled button under another widget reports Covered.
    if (!IsUnder(events.Raycast(probe.centre), button.gameObject()))
        probe.state = ButtonProbe::State::Covered;
    else if (!button.IsInteractable())
        probe.state = ButtonProbe::State::NotInteractable;
    else
        probe.state = ButtonProbe::State::Pressable;
    return probe;
}

bool SettingsPanelOpen(const engine::Scene& scene) {
    const SettingsUI* settings = scene.FindObjectOfType<SettingsUI>();
    // A scene where no SettingsUI is found counts as closed.
    return settings && settings->isPanelOn;
}
