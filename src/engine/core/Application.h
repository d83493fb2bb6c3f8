#pragma once

#include <atomic>
#include <functional>

namespace engine {

class Scene;

// Application-wide settings that the game sets at start (frame rate, vertical sync,
// screen sleep, touches reported as mouse). Back ends read them.
struct ApplicationSettings {
    int targetFrameRate = -1; // -1: as fast as the platform allows
    int vSyncCount = 1;
    bool screenNeverSleeps = false;
    bool touchesAsMouse = true;
};

struct RunOptions {
    bool headless = true;
    long frames = -1;                  // -1: until Quit()
    float fixedFrameStep = 1.f / 30.f; // headless frames are this long in game time
    // Called once per frame before the scene frame (window events, scripted input).
    std::function<void(Scene&)> beforeFrame;
};

class Application {
public:
    static ApplicationSettings& settings();
    static void Quit();
    static bool quitRequested();
    static void ResetQuit();
    // SIGINT and SIGTERM ask for a normal quit, so that the pause and destruction save
    // points still run.
    static void InstallSignalHandlers();

    // Runs frames until Quit() or the frame budget is spent, then sends pause(true). The
    // caller destroys the scene afterwards. Returns the number of frames run.
    static long Run(Scene& scene, const RunOptions& options);
};

} // namespace engine
