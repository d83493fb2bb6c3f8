/*
 * Drains SDL's event queue and sorts what it finds: quitting, window changes and F11 are dealt
 * with here, and other events go on to the input back end. Focus and minimising feed two flags,
 * which Pause and Resume turn into a single paused state, so the scene hears of a change once
 * however many events report it. Size changes end in a new viewport for the input.
 */
#include "engine/platform/WindowEvents.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"

#include <SDL.h>
#include <csignal>

namespace engine::platform {

InputViewport ViewportOf(const Window& window) {
    const PixelSize w = window.size();
    const PixelSize d = window.drawableSize();
    return {w.width, w.height, d.width, d.height};
}

WindowEvents::WindowEvents(Window& window, Scene& scene, SdlInputBackend& input)
    : m_window(window), m_scene(scene), m_input(input) {}

void WindowEvents::Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Handle(e);
}

void WindowEvents::WaitAndPump(int ms) {
    SDL_Event e;
    // The wait takes its event off the queue, so it must be handled here or Pump would never see
    // it. On a timeout there is none to handle.
    if (SDL_WaitEventTimeout(&e, ms))
        Handle(e);
    Pump();
}

void WindowEvents::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        Close();
        return;
    case SDL_WINDOWEVENT:
        if (e.window.windowID != m_window.id())
            return;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Close();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_focused = false;
            Pause();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            m_minimised = true;
            Pause();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_focused = true;
            Resume();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            m_minimised = false;
            Resume();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            m_input.SetViewport(ViewportOf(m_window));
            break;
        default:
            break;
        }
        return;
    case SDL_KEYDOWN:
        // Key repeats do not toggle, or holding F11 would flip the mode back and forth; they go on
        // to the input back end.
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
            m_window.ToggleFullscreen();
            m_input.SetViewport(ViewportOf(m_window));
            return;
        }
        break;
    default:
        break;
    }
    m_input.Translate(e);
}

void WindowEvents::Close() {
    // The same way out as SIGTERM, through the save points.
    m_closed = true;
    Application::Quit(SIGTERM);
}

void WindowEvents::Pause() {
    // Losing focus and then being minimised asks twice; only the first releases the input and
    // tells the scene.
    if (m_paused)
        return;
    m_paused = true;
    m_input.ReleaseAll(); // nothing stays held while away
    m_scene.SendPause(true);
}

void WindowEvents::Resume() {
    // Back only when both have come back: focus and an unminimised window.
    if (!m_paused || !m_focused || m_minimised)
        return;
    m_paused = false;
    m_scene.SendPause(false);
}

} // namespace engine::platform
