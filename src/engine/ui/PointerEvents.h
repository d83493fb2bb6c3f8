#pragma once

#include "engine/core/MathUtil.h"

#include <string>

namespace engine {
class GameObject;
}

namespace engine::ui {

// What a pointer notification carries.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0.f, 0.f};      // pixels, origin bottom-left
    Vec2 delta{0.f, 0.f};         // since the last frame
    Vec2 pressPosition{0.f, 0.f}; // where it went down
    bool dragging = false;
    GameObject* pointerEnter = nullptr; // topmost widget under the pointer
    GameObject* pointerPress = nullptr; // the widget that took the press

    // "Position: (x, y) ..." for log lines.
    std::string ToString() const;
};

// A component that wants pointer notifications. The event system sends each one to the
// first object from the widget under the pointer up through its ancestors that has an
// enabled component taking that kind; disabled components get nothing.
class PointerHandler {
public:
    enum Kind : unsigned {
        kEnter = 1u << 0,
        kExit = 1u << 1,
        kDown = 1u << 2,
        kUp = 1u << 3,
        kClick = 1u << 4,
        kBeginDrag = 1u << 5,
        kDrag = 1u << 6,
        kEndDrag = 1u << 7,
        kDrop = 1u << 8,
    };
    virtual ~PointerHandler() = default;
    virtual unsigned PointerKinds() const = 0;

    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnDrop(const PointerEventData&) {}
};

} // namespace engine::ui
