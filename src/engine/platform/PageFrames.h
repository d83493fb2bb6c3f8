#pragma once

// The two rules a web page's loop plays by (engine/platform/web), kept apart from the browser
// so that the desktop's tests hold them too.
#include "engine/render/Camera.h"

namespace engine::platform {

// The canvas's drawing buffer for a canvas of `cssWidth` x `cssHeight` page pixels on a
// screen of `pixelRatio` device pixels each: the device's pixels, but never more than `cap`
// on either side (a phone's pixel ratio of 3 would make a buffer bigger than the screens the
// game is drawn for, at a cost in every frame); the page's style scales it to the canvas.
PixelSize CappedDrawingBuffer(double cssWidth, double cssHeight, double pixelRatio, PixelSize cap);

// Runs the game's frames at its own rate from a display's refreshes, which come faster (60,
// 90, 120 Hz): a refresh runs a frame once the frame's period has nearly passed since the
// last one, so a 60 Hz display gives every second refresh to a 30 fps game and a 120 Hz one
// every fourth; a display slower than the game runs a frame at each refresh.
class RefreshPacer {
public:
    // How early a refresh may come and still run the frame: less than half of any display's
    // period, more than its jitter.
    static constexpr double kEarlyMs = 4.0;
    // The longest frame a pause or a stall is counted as.
    static constexpr float kMaxFrameSeconds = 1.f / 3.f;

    // A refresh at `nowMs`: whether it runs a frame at `framesPerSecond` (0 or less: every
    // refresh). The first refresh always does.
    bool Due(double nowMs, int framesPerSecond) const;
    // The frame that refresh runs: its length in seconds (the first one a whole period).
    float Take(double nowMs, int framesPerSecond);
    // The time away (a hidden page) is no frame: the next one counts from `nowMs`.
    void Restart(double nowMs);

private:
    double m_last = 0.0;
    bool m_started = false;
};

} // namespace engine::platform
