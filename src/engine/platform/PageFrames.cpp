/*
 * Sizes a canvas's drawing buffer under a cap, and picks the display refreshes that run a game
 * frame.
 */
#include "engine/platform/PageFrames.h"

#include <algorithm>
#include <cmath>

namespace engine::platform {

PixelSize CappedDrawingBuffer(double cssWidth, double cssHeight, double pixelRatio, PixelSize cap) {
    if (!(cssWidth >= 1.0) || !(cssHeight >= 1.0))
        return {1, 1};
    const double ratio = pixelRatio > 0.0 ? pixelRatio : 1.0;
    // One scale for both sides keeps the shape: 400 x 800 at ratio 3 under 1080 x 1920 takes 2.4,
    // giving 960 x 1920.
    const double scale = std::min({ratio, double(cap.width) / cssWidth, double(cap.height) / cssHeight});
    // Rounded down where the cap decides, so that the buffer never passes it.
    return {std::clamp(int(std::floor(cssWidth * scale + 1e-6)), 1, cap.width),
            std::clamp(int(std::floor(cssHeight * scale + 1e-6)), 1, cap.height)};
}

bool RefreshPacer::Due(double nowMs, int framesPerSecond) const {
    if (!m_started || framesPerSecond <= 0)
        return true;
    // At 30 fps the threshold is 29.3 ms: a 60 Hz refresh after 16.7 ms waits, the one after 33.3
    // ms runs.
    return nowMs - m_last >= 1000.0 / framesPerSecond - kEarlyMs;
}

float RefreshPacer::Take(double nowMs, int framesPerSecond) {
    const float seconds = m_started ? std::min(kMaxFrameSeconds, float((nowMs - m_last) / 1000.0))
                                    : 1.f / float(std::max(framesPerSecond, 1));
    m_last = nowMs;
    m_started = true;
    return seconds;
}

void RefreshPacer::Restart(double nowMs) {
    m_last = nowMs;
}

} // namespace engine::platform
