/*
 * Turns pointer events into a pressed look and listener calls. The button looks pressed only while
 * both flags hold, so sliding off lifts the look and sliding back restores it. Interactability is
 * worked out afresh on each query, and the click asks again, so a button switched off during a
 * press stays silent.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

#include <cstdio>

namespace engine::ui {

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled())
        return false;
    // The walk starts at the button's own object, so a group beside the button counts too.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
                g && g->isActiveAndEnabled() && !g->interactable)
                return false;
    return true;
}

Vec4 Button::CurrentTint() const {
    if (!IsInteractable())
        return disabledColor;
    return pressed() ? pressedColor : normalColor;
}

void Button::Click() {
    // A listener may close the panel this button sits on: walk a stable count.
    const size_t n = m_onClick.size();
    for (size_t i = 0; i < n && i < m_onClick.size(); ++i)
        m_onClick[i]();
}

void Button::OnPointerDown(const PointerEventData&) {
    m_pressed = IsInteractable();
    // A pointer that stayed over the object while OnDisable cleared this flag sends no new enter.
    m_inside = true;
}

void Button::OnPointerUp(const PointerEventData&) {
    m_pressed = false;
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable())
        Click();
}

void Button::OnDisable() {
    m_pressed = false;
    m_inside = false;
}

std::string PointerEventData::ToString() const {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "Position: (%.2f, %.2f)\ndelta: (%.2f, %.2f)\npressPosition: (%.2f, %.2f)\n"
                  "dragging: %s",
                  double(position.x), double(position.y), double(delta.x), double(delta.y),
                  double(pressPosition.x), double(pressPosition.y), dragging ? "True" : "False");
    return buf;
}

} // namespace engine::ui
