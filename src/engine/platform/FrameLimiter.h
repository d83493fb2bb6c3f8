#pragma once

#include <chrono>

namespace engine::platform {

// Paces the window's frames at a target rate with vertical sync off: each frame waits for
// its own deadline, one period after the last, so short frames do not make the game run
// fast and one slow frame does not make the next ones hurry (a frame later than a whole
// period starts the schedule afresh).
class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameLimiter(int framesPerSecond = 30) { SetRate(framesPerSecond); }

    // 0 or less: no limit.
    void SetRate(int framesPerSecond);
    void SetRateIfChanged(int framesPerSecond) {
        if (framesPerSecond != m_rate)
            SetRate(framesPerSecond);
    }
    // Sleeps until the next frame is due; returns the seconds since the previous call
    // (the frame's length), at most `maxDelta`.
    float Wait(float maxDelta = 1.f / 3.f);
    // Forgets the schedule, e.g. after a pause, so the next frame is not counted as long.
    void Restart();

    Clock::duration period() const { return m_period; }

private:
    int m_rate = 0;
    Clock::duration m_period{};
    Clock::time_point m_deadline = Clock::now();
    Clock::time_point m_last = Clock::now();
};

} // namespace engine::platform
