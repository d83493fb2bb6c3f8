#pragma once

namespace engine {

// The clock of one scene. Game time is scaled by timeScale; real time is not. The scene
// advances it once per frame and runs the fixed physics steps from an accumulator.
class Time {
public:
    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    // A long hitch (a debugger stop, a dragged window) is not caught up in one frame.
    static constexpr float kMaximumDeltaTime = 1.f / 3.f;

    // Scaled game time; inside a physics step, the time of that step.
    float time() const { return float(m_inFixedStep ? m_fixedTime : m_time); }
    // Frame time; inside a physics step, the step.
    float deltaTime() const { return m_inFixedStep ? fixedDeltaTime : m_deltaTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    float fixedTime() const { return float(m_fixedTime); }
    float timeSinceLevelLoad() const { return float(m_time - m_levelLoadTime); }
    double realtimeSinceStartup() const { return m_realtime; }
    long frameCount() const { return m_frameCount; }
    bool inFixedStep() const { return m_inFixedStep; }
    // True while the scene runs a frame; work done between frames counts as done before
    // the next one.
    bool inFrame() const { return m_inFrame; }

    float timeScale = 1.f;
    float fixedDeltaTime = kDefaultFixedDeltaTime;

private:
    friend class Scene;
    double m_time = 0.0;
    double m_fixedTime = 0.0;
    double m_levelLoadTime = 0.0;
    double m_realtime = 0.0;
    float m_deltaTime = 0.f;
    float m_unscaledDeltaTime = 0.f;
    long m_frameCount = 0;
    bool m_inFixedStep = false;
    bool m_inFrame = false;
};

} // namespace engine
