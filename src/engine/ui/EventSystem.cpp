/*
 * Turns one pointer's position and button state into enter, exit, down, up, click, drag and drop
 * messages. OnInputStage reads the frame's touch or mouse and calls PointerDown, PointerMove or
 * PointerUp; these lay the canvases out again, build the chain from the hit widget to its root,
 * and update hover before sending anything else. The press and drag targets are chosen at down and
 * held until up, so a gesture stays with the widgets it began on. All messages share m_data, whose
 * press and drag fields are cleared after the last send of a gesture.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"

#include <algorithm>

namespace engine::ui {

EventSystem::EventSystem(Scene& scene) : m_scene(scene) {
    m_nodes.reserve(256);
    m_chain.reserve(32);
    m_hover.reserve(32);
}

EventSystem* EventSystem::Of(const Scene& scene) {
    return scene.GetSubsystem<EventSystem>();
}

EventSystem& EventSystem::For(Scene& scene) {
    if (EventSystem* s = Of(scene))
        return *s;
    InputSystem::For(scene); // touches are read before the widgets see them
    return scene.AddSubsystem<EventSystem>(scene);
}

void EventSystem::Relayout() {
    LayoutCanvases(m_scene, m_nodes);
}

GameObject* EventSystem::Raycast(Vec2 screen) {
    Relayout();
    const UiNode* hit = RaycastNodes(m_nodes, screen);
    return hit ? hit->object : nullptr;
}

// The result points into m_nodes, so it holds until the next layout, which any raycast or pointer
// call may trigger.
const UiNode* EventSystem::NodeOf(const GameObject& widget) {
    Relayout();
    for (const UiNode& n : m_nodes)
        if (n.object == &widget)
            return &n;
    return nullptr;
}

void EventSystem::HitChain(Vec2 screen, std::vector<GameObject*>& chain) {
    chain.clear();
    GameObject* hit = Raycast(screen);
    // The chain takes in ancestors that have no graphic, so a handler on a parent can answer for
    // the child that was hit.
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        chain.push_back(&t->gameObject());
}

GameObject* EventSystem::FindHandler(const std::vector<GameObject*>& chain, unsigned kind) {
    for (GameObject* o : chain)
        for (const auto& c : o->components())
            if (const auto* h = dynamic_cast<const PointerHandler*>(c.get());
                h && c->isActiveAndEnabled() && (h->PointerKinds() & kind) != 0)
                return o;
    return nullptr;
}

void EventSystem::Send(GameObject& object, unsigned kind, const PointerEventData& data) {
    // A handler may switch widgets off: check each component as it comes.
    const size_t n = object.components().size();
    for (size_t i = 0; i < n && i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (!h || !c->isActiveAndEnabled() || (h->PointerKinds() & kind) == 0)
            continue;
        // Matches a single kind exactly; a combined mask would fall to the default and send
        // nothing.
        switch (kind) {
        case PointerHandler::kEnter:
            h->OnPointerEnter(data);
            break;
        case PointerHandler::kExit:
            h->OnPointerExit(data);
            break;
        case PointerHandler::kDown:
            h->OnPointerDown(data);
            break;
        case PointerHandler::kUp:
            h->OnPointerUp(data);
            break;
        case PointerHandler::kClick:
            h->OnPointerClick(data);
            break;
        case PointerHandler::kBeginDrag:
            h->OnBeginDrag(data);
            break;
        case PointerHandler::kDrag:
            h->OnDrag(data);
            break;
        case PointerHandler::kEndDrag:
            h->OnEndDrag(data);
            break;
        case PointerHandler::kDrop:
            h->OnDrop(data);
            break;
        default:
            break;
        }
    }
}

void EventSystem::UpdateHover(const std::vector<GameObject*>& chain) {
    // Exits first, innermost first; then enters, outermost first.
    for (size_t i = 0; i < m_hover.size(); ++i) {
        GameObject* old = m_hover[i].get();
        if (old && std::find(chain.begin(), chain.end(), old) == chain.end())
            Send(*old, PointerHandler::kExit, m_data);
    }
    // Testing before decrementing lets the unsigned index reach 0 without wrapping, and an empty
    // chain sends nothing.
    for (size_t i = chain.size(); i-- > 0;) {
        GameObject* now = chain[i];
        const bool was =
            std::any_of(m_hover.begin(), m_hover.end(), [now](const Ref<GameObject>& r) { return r == now; });
        // An earlier exit or enter handler may have destroyed this object.
        if (!was && now->IsValid())
            Send(*now, PointerHandler::kEnter, m_data);
    }
    // The old set is replaced after the sends because both loops compare against it.
    m_hover.clear();
    for (GameObject* o : chain)
        m_hover.emplace_back(o);
    m_data.pointerEnter = chain.empty() ? nullptr : chain.front();
}

void EventSystem::PointerDown(Vec2 screen) {
    m_data.delta = {0.f, 0.f};
    m_data.position = m_data.pressPosition = screen;
    m_data.dragging = false;
    HitChain(screen, m_chain);
    UpdateHover(m_chain);
    m_down = true;
    GameObject* press = FindHandler(m_chain, PointerHandler::kDown);
    // A down handler anywhere in the chain wins over a nearer object that takes clicks alone; this
    // fallback lets a click-only widget become the press target.
    if (!press)
        press = FindHandler(m_chain, PointerHandler::kClick);
    m_press = press;
    m_data.pointerPress = press;
    // Looked up apart from the press, so a button inside a draggable parent can be pressed while
    // the parent is dragged.
    m_drag = FindHandler(m_chain, PointerHandler::kBeginDrag | PointerHandler::kDrag);
    if (press)
        Send(*press, PointerHandler::kDown, m_data);
}

void EventSystem::PointerMove(Vec2 screen) {
    // Taken before position is overwritten, so it spans the way since the last pointer call.
    m_data.delta = screen - m_data.position;
    m_data.position = screen;
    HitChain(screen, m_chain);
    UpdateHover(m_chain);
    if (!m_down)
        return;
    GameObject* drag = m_drag.get();
    // Measured from the press point, not summed along the path: from (100, 100) to (106, 108) is
    // 10 pixels, which meets the default threshold. The first drag message follows in the same
    // call.
    if (drag && !m_data.dragging && glm::length(screen - m_data.pressPosition) >= dragThreshold) {
        m_data.dragging = true;
        Send(*drag, PointerHandler::kBeginDrag, m_data);
    }
    if (drag && m_data.dragging)
        Send(*drag, PointerHandler::kDrag, m_data);
}

void EventSystem::PointerUp(Vec2 screen, bool leaves) {
    if (!m_down)
        return;
    m_data.delta = screen - m_data.position;
    m_data.position = screen;
    HitChain(screen, m_chain);
    UpdateHover(m_chain);
    m_down = false;
    m_clicked = nullptr;
    if (GameObject* press = m_press.get()) {
        Send(*press, PointerHandler::kUp, m_data);
        // The nearest click handler under the release must be the pressed object, so sliding off
        // cancels the click. Dragging by itself does not.
        if (press->IsValid() && FindHandler(m_chain, PointerHandler::kClick) == press) {
            m_clicked = press;
            Send(*press, PointerHandler::kClick, m_data);
        }
    }
    if (m_data.dragging) {
        // The drop comes before the drag end, and both still see dragging set and pointerPress
        // filled.
        if (GameObject* drop = FindHandler(m_chain, PointerHandler::kDrop))
            Send(*drop, PointerHandler::kDrop, m_data);
        if (GameObject* drag = m_drag.get())
            Send(*drag, PointerHandler::kEndDrag, m_data);
    }
    m_press.reset();
    m_drag.reset();
    m_data.pointerPress = nullptr;
    m_data.dragging = false;
    if (leaves) {
        // An empty chain makes UpdateHover send an exit to everything still hovered.
        m_chain.clear();
        UpdateHover(m_chain);
    }
}

GameObject* EventSystem::Tap(Vec2 screen) {
    // A press already held is released at its last position first, so its widget gets its up
    // before the new down.
    if (m_down)
        PointerUp(m_data.position);
    PointerDown(screen);
    PointerUp(screen);
    return m_clicked;
}

void EventSystem::OnInputStage(Scene& scene) {
    const InputSystem* input = InputSystem::Find(scene);
    if (!input)
        return;
    if (input->touchCount() > 0) {
        const Touch& t = input->GetTouch(0);
        switch (t.phase) {
        case TouchPhase::Began:
            PointerDown(t.position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // A touch first seen at its end still gets a down, so a very short tap is not lost.
            if (!m_down)
                PointerDown(t.position);
            PointerUp(t.position);
            break;
        default:
            if (!m_down)
                PointerDown(t.position);
            else if (t.position != m_data.position)
                PointerMove(t.position);
            break;
        }
        // Marks the press as a touch's, so a later frame without touches can tell a vanished
        // finger from a mouse press.
        m_fromMouse = false;
        return;
    }
    if (m_down && !m_fromMouse && !input->GetMouseButton(0)) {
        // The finger went away without an end (a cancelled touch).
        PointerUp(m_data.position);
        return;
    }
    const Vec2 mouse = input->mousePosition();
    if (input->GetMouseButtonDown(0)) {
        m_fromMouse = true;
        PointerDown(mouse);
    } else if (input->GetMouseButtonUp(0) && m_down) {
        // Passing false keeps the hover, since the mouse is still over the widget.
        PointerUp(mouse, false);
    } else if (mouse != m_lastMouse && (m_lastMouse.x >= 0.f || input->GetMouseButton(0))) {
        // The starting m_lastMouse of -1 keeps the first reported position from counting as a move
        // unless the button is held.
        PointerMove(mouse);
    }
    m_lastMouse = mouse;
}

void EventSystem::OnSceneShutdown(Scene&) {
    m_hover.clear();
    m_press.reset();
    m_drag.reset();
    // The nodes hold raw pointers to the scene's objects and must not outlive them.
    m_nodes.clear();
}

} // namespace engine::ui
