#pragma once

#include "engine/platform/SdlInput.h"

union SDL_Event;
namespace engine {
class Scene;
class Window;
} // namespace engine

namespace engine::platform {

// The window's share of SDL's events, once per frame: the close (a quit the SIGTERM way),
// focus and minimising (the application's pause, the game's save point), F11 (fullscreen)
// and size changes; everything else goes to the input back end.
class WindowEvents {
public:
    WindowEvents(Window& window, Scene& scene, SdlInputBackend& input);

    // Handles everything SDL has queued.
    void Pump();
    // While paused: sleeps until something happens (at most `ms`), then pumps.
    void WaitAndPump(int ms);
    void Handle(const SDL_Event& e);
    // The player's way out (the window's close, the pause panel's Quit): a quit the SIGTERM
    // way, through the save points.
    void Close();

    // Focus lost or minimised, and not back yet: the game runs no frames.
    bool paused() const { return m_paused; }
    // The player closed the window (rather than a signal asking to quit).
    bool closed() const { return m_closed; }

private:
    void Pause();
    void Resume();

    Window& m_window;
    Scene& m_scene;
    SdlInputBackend& m_input;
    bool m_paused = false;
    bool m_closed = false;
    bool m_focused = true;
    bool m_minimised = false;
};

// The viewport the input back end converts points with, from the window's sizes.
InputViewport ViewportOf(const Window& window);

} // namespace engine::platform
