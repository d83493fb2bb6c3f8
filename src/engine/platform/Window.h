#pragma once

#include "engine/render/Camera.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace engine {

// How a window is opened. A visible window is what the player sees; an offscreen one renders
// into an EGL surface nobody sees (tests, screenshots) and is only ever opened on purpose.
struct WindowDef {
    enum class Mode { Visible, Offscreen };

    Mode mode = Mode::Visible;
    PixelSize size{540, 960}; // a phone held upright
    std::string title = "Slotfront";
    bool resizable = true;
    bool fullscreen = false;
    // The build's own GL (engine/platform/GlApi.h), or OpenGL ES 3.0 whatever the build, so
    // that the desktop can check what a browser's WebGL 2 will be given.
    enum class Gl { Native, Es3 };
    Gl gl = Gl::Native;
};

// One SDL window with its GL context: OpenGL 3.3 core (functions loaded through libepoxy) on
// the desktop, OpenGL ES 3.0 in a browser.
// The context is current on the opening thread for the window's whole life. Only one window
// is open at a time in this game; opening a second one is allowed (tests) but each makes its
// own context current when opened.
class Window {
public:
    // Opens the window or returns null with `error` set to the one line the player sees:
    // "slotfront: cannot open a window (REASON); use --headless". A visible window is refused
    // when SDL could only find a driver that shows nothing (no display: SDL falls back to its
    // offscreen driver without a word).
    static std::unique_ptr<Window> Open(const WindowDef& def, std::string& error);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Pixels the GL draws into (larger than the window's size on HiDPI screens): use it for
    // the viewport and the camera.
    PixelSize drawableSize() const;
    // The window's size in the window system's units.
    PixelSize size() const;
    bool offscreen() const { return m_offscreen; }
    // SDL's name of the driver in use ("x11", "wayland", "offscreen", ...).
    std::string_view videoDriver() const { return m_driver; }
    // The GL renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)" here).
    std::string_view glRenderer() const { return m_glRenderer; }
    // SDL's id of this window, for matching window events.
    std::uint32_t id() const;
    SDL_Window* handle() const { return m_window; }

    // Makes this window's context current (only needed with more than one window).
    void MakeCurrent();
    // Shows the frame just drawn. Vertical sync is off: the frame limiter paces the game.
    void Swap();

    // Resizes the window (not the screen); ignored while fullscreen.
    void Resize(PixelSize size);
    // Desktop fullscreen (the screen's own mode), and back to the window it was.
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!m_fullscreen); }
    bool fullscreen() const { return m_fullscreen; }

    // The default framebuffer's pixels as RGBA rows from the top row down (the order image
    // files use; the GL reads bottom-up). `out` is resized to width × height × 4.
    void ReadPixels(std::vector<std::uint8_t>& out) const;

private:
    struct Passkey {};

public:
    explicit Window(Passkey) {}

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr; // SDL_GLContext
    bool m_offscreen = false;
    bool m_fullscreen = false;
    std::string m_driver;
    std::string m_glRenderer;
};

// Flips RGBA rows in place (bottom-up <-> top-down).
void FlipRows(std::span<std::uint8_t> rgba, int width, int height);

} // namespace engine
