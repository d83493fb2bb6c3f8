#include "engine/platform/Window.h"

#include "engine/platform/GlApi.h"
#include "engine/platform/LibraryNoise.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine {
namespace {

std::string Refusal(std::string_view reason) {
    std::string line = "slotfront: cannot open a window (";
    line += reason;
    line += "); use --headless";
    return line;
}

// Drivers that draw where nobody can see.
bool IsInvisibleDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// The GL driver's libraries are unloaded before LeakSanitizer reports, and the leaks it keeps
// on purpose then show as "<unknown module>" and fail every test. Keeping every library that
// is loaded now in memory until exit gives the report names it can match (and costs nothing:
// they stay loaded until exit anyway).
// A web page has no shared libraries to keep.
#if defined(__EMSCRIPTEN__)
void PinLoadedLibraries() {}
#else
int PinLibrary(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && info->dlpi_name[0] != '\0')
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

void PinLoadedLibraries() {
    dl_iterate_phdr(PinLibrary, nullptr);
}
#endif

// A page sizes its canvas's drawing buffer itself (engine/platform/web), capped whatever the
// device pixel ratio, where SDL's own high-DPI mode would make it the full ratio: SDL sees a
// window of the canvas's size on the page, and the drawable is the buffer.
#if defined(__EMSCRIPTEN__)
constexpr Uint32 kHighDpi = 0;
PixelSize DrawableOf(SDL_Window*) {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    return {w, h};
}
#else
constexpr Uint32 kHighDpi = SDL_WINDOW_ALLOW_HIGHDPI;
PixelSize DrawableOf(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
}
#endif

} // namespace

std::unique_ptr<Window> Window::Open(const WindowDef& def, std::string& error) {
    platform::RouteLibraryNoiseToLog();
    const bool offscreen = def.mode == WindowDef::Mode::Offscreen;
    // The variable wins over a hint of normal priority; an offscreen window must get the
    // offscreen driver whatever the environment says.
    if (offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER); // back to what the environment says
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = Refusal(SDL_GetError());
        return nullptr;
    }
    auto w = std::make_unique<Window>(Passkey{});
    const char* driver = SDL_GetCurrentVideoDriver();
    w->m_driver = driver ? driver : "";
    w->m_offscreen = offscreen;
    if (!offscreen && IsInvisibleDriver(w->m_driver)) {
        error = Refusal("no display; SDL found only its \"" + w->m_driver + "\" video driver");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }

    const platform::GlFlavour gl = def.gl == WindowDef::Gl::Es3 ? platform::kGlEs3 : platform::kGl;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, gl.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl.minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gl.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Multisampling off: pictures must repeat pixel for pixel for the screenshot tests.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | kHighDpi;
    if (def.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (offscreen)
        flags |= SDL_WINDOW_HIDDEN;
    const int width = std::max(1, def.size.width);
    const int height = std::max(1, def.size.height);
    w->m_window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, flags);
    if (!w->m_window) {
        error = Refusal(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        error = Refusal(std::string("no ") + gl.name + " context: " + SDL_GetError());
        SDL_DestroyWindow(w->m_window);
        w->m_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    PinLoadedLibraries();
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    SDL_GL_SetSwapInterval(0);
    if (const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
        w->m_glRenderer = r;
    if (def.fullscreen)
        w->SetFullscreen(true);
    return w;
}

Window::~Window() {
    if (m_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_window || m_context)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize Window::drawableSize() const {
    const PixelSize d = DrawableOf(m_window);
    return {std::max(1, d.width), std::max(1, d.height)};
}

PixelSize Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {w, h};
}

std::uint32_t Window::id() const {
    return SDL_GetWindowID(m_window);
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context));
}

void Window::Swap() {
    SDL_GL_SwapWindow(m_window);
}

void Window::Resize(PixelSize size) {
    if (!m_fullscreen)
        SDL_SetWindowSize(m_window, std::max(1, size.width), std::max(1, size.height));
}

void Window::SetFullscreen(bool on) {
    if (on == m_fullscreen)
        return;
    // The flag follows SDL's answer: a refused switch leaves it unchanged, so the same request can
    // be tried again.
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        m_fullscreen = on;
}

// This window's context must be current. The read framebuffer binding and the pack alignment stay
// changed afterwards. A 540×960 drawable fills 540 × 960 × 4 = 2,073,600 bytes.
void Window::ReadPixels(std::vector<std::uint8_t>& out) const {
    const PixelSize s = drawableSize();
    out.resize(size_t(s.width) * size_t(s.height) * 4u);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    FlipRows(out, s.width, s.height);
}

// Swaps the outermost rows and works inwards: with 5 rows, 0 and 4, then 1 and 3, while row 2
// stays. A buffer too short for the given size is left untouched.
void FlipRows(std::span<std::uint8_t> rgba, int width, int height) {
    const size_t row = size_t(width) * 4u;
    if (rgba.size() < row * size_t(height))
        return;
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rgba.begin() + std::ptrdiff_t(row * size_t(top)),
                         rgba.begin() + std::ptrdiff_t(row * size_t(top + 1)),
                         rgba.begin() + std::ptrdiff_t(row * size_t(bottom)));
}

} // namespace engine
