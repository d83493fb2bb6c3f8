#pragma once

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"

#include <vector>

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace engine::ui {

// Routes one pointer (touch 0, or the mouse when there is no touch) to the widgets: enter and
// exit as it moves over them (also while a drag that began on the battlefield is held), down
// and up, a click when it is released over the widget that took the press, drag begin, drag
// and drag end for the widget the press began on, and a drop on the widget it is released
// over. It never consumes touches: the battlefield asks the interface's manager whether a
// panel covers it. Register it after the input system, so it sees the frame's touches.
class EventSystem final : public Subsystem {
public:
    // Pixels a press has to move before it becomes a drag.
    float dragThreshold = 10.f;

    explicit EventSystem(Scene& scene);
    static EventSystem* Of(const Scene& scene);
    // Finds the scene's event system or adds one.
    static EventSystem& For(Scene& scene);

    // The topmost widget taking raycasts at a screen point, or null; laid out afresh.
    GameObject* Raycast(Vec2 screen);
    bool IsPointerOverUI(Vec2 screen) { return Raycast(screen) != nullptr; }
    // The laid-out node of an active widget, laid out afresh; null when it is not showing.
    const UiNode* NodeOf(const GameObject& widget);

    // The pointer, as the input stage feeds it (tests and scripts may feed it directly).
    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    // `leaves`: a finger lifted leaves the widgets it was over (a mouse stays).
    void PointerUp(Vec2 screen, bool leaves = true);
    // Down and up at one point at once; returns the object that took the click, or null.
    GameObject* Tap(Vec2 screen);

    bool pointerDown() const { return m_down; }

    void OnInputStage(Scene& scene) override;
    void OnSceneShutdown(Scene& scene) override;

private:
    void Relayout();
    // The widget under the pointer and its ancestors, topmost first.
    void HitChain(Vec2 screen, std::vector<GameObject*>& chain);
    void UpdateHover(const std::vector<GameObject*>& chain);
    static GameObject* FindHandler(const std::vector<GameObject*>& chain, unsigned kind);
    static void Send(GameObject& object, unsigned kind, const PointerEventData& data);

    Scene& m_scene;
    std::vector<UiNode> m_nodes;
    std::vector<GameObject*> m_chain;
    std::vector<Ref<GameObject>> m_hover;
    Ref<GameObject> m_press;
    Ref<GameObject> m_drag;
    PointerEventData m_data;
    bool m_down = false;
    bool m_fromMouse = false;
    Vec2 m_lastMouse{-1.f, -1.f};
    GameObject* m_clicked = nullptr;
};

} // namespace engine::ui
