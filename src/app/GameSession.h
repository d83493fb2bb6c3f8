#pragma once

// One run of the game: everything it needs, owned in the order it is made and let go of in
// the reverse: the saves folder, the seed and the log, then (when there is a picture) the
// window, the sound, rumble and input back ends, the scene built from designer data, the
// renderer and the screens over it, and the hooks that look at each frame. The window, the
// headless game, `play`, `autoplay`, `screenshot` and the benchmarks all start one of these.
//
// Frame() advances the game by one frame and never waits, so any loop can drive it: the
// desktop's (RunDesktopLoop, with its 30 fps limiter and its sleep while paused) or another
// platform's that calls it once per display refresh.
#include "app/AfterFrameHook.h"
#include "app/GameScene.h"
#include "app/TempDir.h"
#include "engine/render/Camera.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UiOverlay;
struct GameRenderer;
namespace engine {
class Window;
namespace platform {
class MixerAudioBackend;
class SdlInputBackend;
class WindowEvents;
} // namespace platform
namespace render {
class RenderSystem;
}
} // namespace engine

struct GameSessionOptions {
    // What the run draws to: nothing (headless), a window on screen with sound, rumble, the
    // mouse and touches and the keys for the screens' buttons, or an offscreen picture.
    enum class Display { None, Window, Offscreen };
    Display display = Display::None;
    engine::PixelSize size{540, 960};
    // The screens drawn over the scene (the window always has them).
    bool screens = false;
    // SIGINT, SIGTERM and SIGHUP ask the run to quit (through the save points) from the start.
    bool quitOnSignal = false;
    // The development log is off in a run of the game, on in a bare headless run.
    bool log = false;
    // Where the saves go: this folder; else, with `tempPrefix`, a fresh temporary folder that
    // goes with the session; else wherever the process has set already.
    std::optional<std::filesystem::path> savesDir;
    const char* tempPrefix = nullptr;
    std::optional<std::uint64_t> seed;
    // Put after "slotfront: " in the messages of a tool's run ("screenshot: ").
    std::string messagePrefix;
    // The scene: designer data folder, ads, tutorial, and what goes in before the builders.
    GameSceneOptions scene;
};

class GameSession {
public:
    // Null when the run cannot start, the reason written to `err` as "slotfront: ..." (the
    // window's own complaint as it stands).
    static std::unique_ptr<GameSession> Start(GameSessionOptions options, std::FILE* err = stderr);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    enum class FrameResult { Ran, Paused, Quit };
    // One frame of `dt` seconds: the window's events, the scene, the sound's end of frame,
    // the picture on screen and the after-frame hooks. Paused (focus lost, minimised) and
    // Quit run no frame.
    FrameResult Frame(float dt);
    // While paused: sleeps until the window has something (at most `ms`), then pumps.
    void WaitWhilePaused(int ms);

    // Looks at every frame from the next one on; made now, with the scene built. False with
    // `error` set when the factory refuses.
    bool AddAfterFrameHook(const AfterFrameHookFactory& make, std::string& error);
    // A hook could not do its work: the run ends with status 1.
    bool HookFailed() const;

    // The current frame drawn into the window or the offscreen picture (no swap).
    bool Render();

    // The exit save: the application's pause when `pause` (the scene's save point), the
    // screens and the renderer let go of, the scene destroyed (its destruction save point)
    // and the preferences written. The window and the saves folder stay till the end.
    void SaveAndClose(bool pause);

    // The signal that asked the run to quit, or 0; a window the player closed is no signal.
    int QuitSignal() const;

    GameWorld& world() { return *m_world; }
    engine::Scene& scene() { return *m_world->scene; }
    engine::Window* window() { return m_window.get(); }
    // The window's event pump (a window on screen only): a loop of another platform hands it
    // what happens outside the frames (a web page hidden).
    engine::platform::WindowEvents* events() { return m_events.get(); }
    engine::render::RenderSystem* renderer();
    bool sound() const { return m_mixer != nullptr; }
    long frames() const { return m_frames; }

private:
    explicit GameSession(GameSessionOptions options);
    bool Open(std::FILE* err);
    bool OpenSaves(std::FILE* err);
    bool OpenWindow(std::FILE* err);
    bool BuildScene(std::FILE* err);
    bool OpenRenderer(std::FILE* err);
    void CloseRenderer();

    GameSessionOptions m_options;
    std::optional<TempDir> m_temp;
    std::unique_ptr<engine::Window> m_window;
    engine::platform::MixerAudioBackend* m_mixer = nullptr; // owned by the scene's sound
    engine::platform::SdlInputBackend* m_input = nullptr;   // owned by the scene's input
    std::unique_ptr<GameWorld> m_world;
    std::unique_ptr<GameRenderer> m_renderer;
    std::unique_ptr<UiOverlay> m_overlay;
    std::unique_ptr<engine::platform::WindowEvents> m_events;
    std::vector<std::unique_ptr<AfterFrameHook>> m_hooks;
    std::chrono::steady_clock::time_point m_opened;
    long m_frames = 0;
};
