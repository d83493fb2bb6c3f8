/*
 * Sleeps until each frame's deadline, then measures the real time since the last call. Without a
 * rate the period is zero and only the measuring remains.
 */
#include "engine/platform/FrameLimiter.h"

#include <algorithm>
#include <thread>

namespace engine::platform {

void FrameLimiter::SetRate(int fps) {
    m_rate = fps;
    m_period = fps > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
                       : Clock::duration::zero();
    Restart();
}

void FrameLimiter::Restart() {
    m_last = Clock::now();
    m_deadline = m_last + m_period;
}

float FrameLimiter::Wait(float maxDelta) {
    if (m_period > Clock::duration::zero()) {
        if (Clock::now() < m_deadline)
            std::this_thread::sleep_until(m_deadline);
        const Clock::time_point now = Clock::now();
        // Stepping from the deadline, not from the wake-up time, stops late wake-ups from adding
        // up. With a period of 33 ms and a deadline of 100, waking at 101 gives 133; waking at 150
        // gives 183.
        m_deadline += m_period;
        if (m_deadline < now)
            m_deadline = now + m_period; // too late for the old schedule
    }
    const Clock::time_point now = Clock::now();
    const float dt = std::chrono::duration<float>(now - m_last).count();
    // Takes the true time, so whatever maxDelta cuts off is not carried into the next frame.
    m_last = now;
    return std::min(dt, maxDelta);
}

} // namespace engine::platform
