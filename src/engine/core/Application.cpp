#include "engine/core/Application.h"

#include "engine/core/Scene.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace engine {

namespace {
std::atomic<bool> g_quit{false};
ApplicationSettings g_settings;

extern "C" void OnQuitSignal(int) {
    g_quit.store(true);
}
} // namespace

ApplicationSettings& Application::settings() {
    return g_settings;
}
void Application::Quit() {
    g_quit.store(true);
}
bool Application::quitRequested() {
    return g_quit.load();
}
void Application::ResetQuit() {
    g_quit.store(false);
}

void Application::InstallSignalHandlers() {
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

long Application::Run(Scene& scene, const RunOptions& options) {
    using Clock = std::chrono::steady_clock;
    long frames = 0;
    auto last = Clock::now();
    while (!quitRequested() && (options.frames < 0 || frames < options.frames)) {
        if (options.beforeFrame)
            options.beforeFrame(scene);
        if (quitRequested())
            break;
        float dt = options.fixedFrameStep;
        if (!options.headless) {
            const int fps = g_settings.targetFrameRate;
            if (fps > 0) {
                const auto budget = std::chrono::duration<double>(1.0 / fps);
                const auto elapsed = Clock::now() - last;
                if (elapsed < budget)
                    std::this_thread::sleep_for(budget - elapsed);
            }
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        scene.Frame(dt);
        ++frames;
    }
    scene.SendPause(true);
    return frames;
}

} // namespace engine
