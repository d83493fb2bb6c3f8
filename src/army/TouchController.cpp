#include "army/TouchController.h"

#include "engine/input/InputSystem.h"

bool TouchController::IsTouch() {
    if (engine::Input::touchCount() == 0)
        return false;
    const engine::Vec2 p = engine::Input::GetTouch(0).position;
    position = {p.x, p.y, 0.f};
    return true;
}

bool TouchController::IsTouchBegan() {
    if (engine::Input::GetMouseButtonDown(0)) {
        // A mouse gives no touch position of its own: touch 0 when the press came from a
        // finger, else the pointer, so that desktop dragging picks up what is under it.
        const engine::Vec2 p = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position
                                                               : engine::Input::mousePosition();
        position = {p.x, p.y, 0.f};
        return true;
    }
    if (engine::Input::touchCount() == 0)
        return false;
    const engine::Touch t = engine::Input::GetTouch(0);
    position = {t.position.x, t.position.y, 0.f};
    return t.phase == engine::TouchPhase::Began;
}

bool TouchController::IsTouchEnd() const {
    if (engine::Input::GetMouseButtonUp(0))
        return true;
    if (engine::Input::touchCount() == 0)
        return false;
    return engine::Input::GetTouch(0).phase == engine::TouchPhase::Ended;
}

engine::Vec3 TouchController::DeltaPosition() const {
    if (engine::Input::touchCount() == 0)
        return engine::Vec3(0.f);
    const engine::Vec2 d = engine::Input::GetTouch(0).deltaPosition;
    return {d.x, d.y, 0.f};
}
