#pragma once

#include "engine/core/MathUtil.h"

#include <cstddef>

namespace engine {

// clang-format off
enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Escape, Return, Backspace, Tab,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    KeypadPlus, KeypadMinus, KeypadEnter,
    // A game pad's buttons: the d-pad's left and right, and Start.
    PadLeft, PadRight, PadStart,
    Count
};
// clang-format on
inline constexpr size_t kKeyCount = size_t(Key::Count);

// Mouse buttons by number: 0 primary, 1 secondary, 2 middle.
inline constexpr int kMouseButtonCount = 3;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.f};      // pixels from the bottom-left
    Vec2 deltaPosition{0.f}; // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// One raw event from a back end. Positions are pixels from the bottom-left of the screen.
struct InputEvent {
    enum class Type {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        MouseDown,
        MouseUp,
        MouseMove,
        KeyDown,
        KeyUp,
        // A game pad's stick: id 0 is the horizontal axis, 1 the vertical one; the value in
        // [-1, 1] is position.x (up and right are positive).
        Axis
    };
    Type type = Type::MouseMove;
    int id = 0; // finger id or mouse button
    Key key = Key::Count;
    Vec2 position{0.f};
    bool hasPosition = true; // a touch end may come without one: it ends where it was
};

} // namespace engine
