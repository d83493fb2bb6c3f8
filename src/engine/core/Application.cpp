#include "engine/core/Application.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <chrono>
#include <csignal>
#include <signal.h>
#include <thread>

namespace engine {

namespace {
// A signal stops the process, every world in it: the one state here that is not a world's.
std::atomic<bool> g_signalled{false};
std::atomic<int> g_signal{0};
// A handler can interrupt the thread anywhere, so an atomic built on a lock could deadlock there.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "set from a signal handler");

extern "C" void OnQuitSignal(int signal) {
    // The first signal is the one reported; a second one changes nothing.
    int none = 0;
    g_signal.compare_exchange_strong(none, signal);
    g_signalled.store(true);
}

// What a world's own code asked for (its window closed, its pause panel's Quit).
struct WorldQuit {
    ApplicationSettings settings;
    std::atomic<bool> quit{false};
    std::atomic<int> signal{0};
};
WorldQuit& Own() {
    return World::Current().Get<WorldQuit>();
}
} // namespace

ApplicationSettings& Application::settings() {
    return Own().settings;
}
void Application::Quit(int signal) {
    WorldQuit& own = Own();
    int none = 0;
    // The first cause is the one reported: a signal that came before keeps its place.
    if (signal && !g_signalled.load())
        own.signal.compare_exchange_strong(none, signal);
    own.quit.store(true);
}
bool Application::quitRequested() {
    return g_signalled.load() || Own().quit.load();
}
int Application::quitSignal() {
    const int own = Own().signal.load();
    return own ? own : g_signal.load();
}
void Application::ResetQuit() {
    WorldQuit& own = Own();
    own.quit.store(false);
    own.signal.store(0);
    g_signalled.store(false);
    g_signal.store(0);
}

void Application::InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read of a script on standard input ends instead of waiting
    // on; the playing loops check the flag once per frame.
    action.sa_flags = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void Application::InstallOutputSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // only writes raise it, and they fail with EPIPE anyway
    ::sigaction(SIGPIPE, &action, nullptr);
    // A parent may have blocked it; a blocked SIGPIPE would never ask for the quit.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::signal(SIGXFSZ, SIG_IGN);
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
            const int fps = settings().targetFrameRate;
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
