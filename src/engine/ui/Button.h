#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

#include <functional>
#include <vector>

namespace engine::ui {

class Graphic;

// A pressable widget: a click is a press that is released while the pointer is still over
// the button. Its target graphic is tinted by state (normal, pressed, disabled); a button
// that is not interactable (itself or through a canvas group above it) still takes the
// pointer, so nothing below it is touched, but it does not click.
class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;
    Vec4 normalColor{1.f, 1.f, 1.f, 1.f};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.6f};

    // Runs in the order added.
    void AddListener(std::function<void()> onClick) { m_onClick.push_back(std::move(onClick)); }
    // Whether a click would run now: the button and every group above it interactable.
    bool IsInteractable() const;
    bool pressed() const { return m_pressed && m_inside; }
    // The tint its target graphic wears now.
    Vec4 CurrentTint() const;
    // Runs the listeners, as a click does.
    void Click();

    unsigned PointerKinds() const override { return kDown | kUp | kClick | kEnter | kExit; }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;
    void OnPointerEnter(const PointerEventData&) override { m_inside = true; }
    void OnPointerExit(const PointerEventData&) override { m_inside = false; }

protected:
    void OnDisable() override;

private:
    std::vector<std::function<void()>> m_onClick;
    bool m_pressed = false;
    bool m_inside = false;
};

} // namespace engine::ui
