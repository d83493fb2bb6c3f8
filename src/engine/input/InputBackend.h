#pragma once

#include "engine/input/InputTypes.h"

#include <vector>

namespace engine {

// A source of raw input (a window system, a script). The input system polls it once per
// frame, at the input stage.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Appends what arrived since the last poll, oldest first.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
};

// Window systems count y from the top; the engine counts from the bottom.
inline Vec2 FromTopLeft(Vec2 point, float screenHeight) {
    return {point.x, screenHeight - point.y};
}

} // namespace engine
