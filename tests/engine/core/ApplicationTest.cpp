#include "engine/core/Application.h"

#include "engine/core/Scene.h"

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

// Keeps the frame time of every frame it sees, and whether the loop paused the scene.
class FrameLog : public Component {
public:
    std::vector<float> frames;
    bool paused = false;

protected:
    void OnUpdate() override { frames.push_back(time().unscaledDeltaTime()); }
    void OnPause(bool p) override { paused = p; }
};

struct Loop : ::testing::Test {
    Scene scene;
    FrameLog* log = &scene.CreateObject("log").AddComponent<FrameLog>();
    ApplicationSettings saved = Application::settings();
    void TearDown() override {
        Application::settings() = saved;
        Application::ResetQuit();
    }
};

TEST_F(Loop, HeadlessFramesAreTheFixedStepWhateverTheFrameRate) {
    Application::settings().targetFrameRate = 30;
    RunOptions run;
    run.frames = 5;
    run.fixedFrameStep = 0.25f;
    EXPECT_EQ(Application::Run(scene, run), 5);
    EXPECT_EQ(log->frames, std::vector<float>(5, 0.25f));
    EXPECT_TRUE(log->paused);
}

// With a window, each frame takes at least the frame rate's share of real time (the loop
// sleeps off what is left), and the scene is given the real time that passed.
TEST_F(Loop, WindowedFramesArePacedToTheFrameRateAndTimedByTheClock) {
    using Clock = std::chrono::steady_clock;
    Application::settings().targetFrameRate = 50; // 20 ms a frame
    RunOptions run;
    run.headless = false;
    run.frames = 6;
    run.fixedFrameStep = 1.f; // not used with a window
    const auto start = Clock::now();
    EXPECT_EQ(Application::Run(scene, run), 6);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(log->frames.size(), 6u);
    double sum = 0.0;
    for (float dt : log->frames) {
        EXPECT_GE(dt, 0.0195f);
        EXPECT_LT(dt, 0.9f); // real time, not the fixed step
        sum += dt;
    }
    EXPECT_GE(wall, 6 * 0.0195);
    EXPECT_LE(sum, wall + 1e-3);
}

TEST_F(Loop, WithoutAFrameRateWindowedFramesRunAsFastAsTheyCome) {
    Application::settings().targetFrameRate = -1;
    RunOptions run;
    run.headless = false;
    run.frames = 4;
    run.fixedFrameStep = 1.f;
    int before = 0;
    // Each frame's own work is 5 ms, and that is all the time it takes.
    run.beforeFrame = [&](Scene&) {
        ++before;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
        while (std::chrono::steady_clock::now() < until) {
        }
    };
    EXPECT_EQ(Application::Run(scene, run), 4);
    EXPECT_EQ(before, 4);
    ASSERT_EQ(log->frames.size(), 4u);
    for (float dt : log->frames) {
        EXPECT_GE(dt, 0.0049f);
        EXPECT_LT(dt, 0.9f);
    }
}

TEST_F(Loop, AQuitAskedBeforeAFrameEndsTheLoopBeforeThatFrame) {
    RunOptions run;
    run.beforeFrame = [&](Scene&) {
        if (log->frames.size() == 3)
            Application::Quit();
    };
    EXPECT_EQ(Application::Run(scene, run), 3);
    EXPECT_EQ(log->frames.size(), 3u);
    EXPECT_TRUE(log->paused);
}

} // namespace
