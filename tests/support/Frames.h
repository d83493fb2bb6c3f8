#pragma once

// Fixed-step frame loops the scene fixtures share.
namespace support {

inline constexpr float kFrame = 1.f / 30.f;

// Frames for `seconds` of game time.
template <class Frame> void RunFor(Frame&& frame, float seconds) {
    for (float t = 0.f; t < seconds - 1e-4f; t += kFrame)
        frame();
}

// Frames until done() or the time is up; returns the game time spent.
template <class Frame, class Done> float RunUntil(Frame&& frame, Done&& done, float limit) {
    float t = 0.f;
    while (!done() && t < limit) {
        frame();
        t += kFrame;
    }
    return t;
}

} // namespace support
