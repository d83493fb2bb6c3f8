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

// Settings and quit requests belong to the current world; a signal (SIGINT, SIGTERM, SIGHUP,
// SIGPIPE) reaches the whole process and so stops every world in it.
class Application {
public:
    static ApplicationSettings& settings();
    // Asks every playing loop of the current world to stop at its next check; the caller then
    // leaves through its usual save points. A window's close button is a quit like SIGTERM:
    // Quit(SIGTERM).
    static void Quit(int signal = 0);
    static bool quitRequested();
    // The signal that asked for the quit (SIGINT, SIGTERM, SIGHUP), 0 for none.
    static int quitSignal();
    static void ResetQuit();
    // SIGINT, SIGTERM and SIGHUP ask for a normal quit, so that the pause and destruction
    // save points still run. Every command that plays installs them before anything else.
    static void InstallSignalHandlers();
    // A write to a closed pipe (standard output into `| head -1`) asks for a quit instead of
    // killing the process: quitSignal() is then SIGPIPE and the write fails with EPIPE, so a
    // playing command leaves through its save points as it does on SIGTERM. A write past
    // the file size limit fails with EFBIG instead of killing the process. main installs
    // both first, for every command.
    static void InstallOutputSignalHandlers();

    // Runs frames until Quit() or the frame budget is spent, then sends pause(true). The
    // caller destroys the scene afterwards. Returns the number of frames run.
    static long Run(Scene& scene, const RunOptions& options);
};

} // namespace engine
