#include "engine/platform/web/Page.h"

#include "engine/core/Application.h"
#include "engine/core/SafeFile.h"
#include "engine/platform/PageFrames.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowEvents.h"
#include "engine/prefs/PreferenceStore.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <emscripten.h>
#include <emscripten/html5.h>

// EM_ASM names its arguments $0, $1...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

// The JavaScript half lives in site/page.js (Module.slotfrontPage).
namespace engine::platform::web {
namespace {

// The drawing buffer's largest size, whatever the device pixel ratio: a phone's full HD.
// The page's style sizes the canvas; the buffer is scaled to it.
constexpr PixelSize kMaxBuffer{1080, 1920};

struct Loop {
    std::unique_ptr<PageGame> game;
    RefreshPacer pacer;
    std::uint64_t replaces = 0;
    bool toldRefused = false;
    bool preferencesFailed = false; // not tried again each frame; the pause's save still tries
};

Loop& TheLoop() {
    static Loop loop;
    return loop;
}

// Fits the drawing buffer to the canvas's size on the page times the pixel ratio, capped;
// a change reaches the input's viewport as the window's size change.
void FitCanvas(Window& window) {
    double cssWidth = 0.0, cssHeight = 0.0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth < 1.0 || cssHeight < 1.0)
        return;
    const PixelSize buffer =
        CappedDrawingBuffer(cssWidth, cssHeight, emscripten_get_device_pixel_ratio(), kMaxBuffer);
    int width = 0, height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
    if (width == buffer.width && height == buffer.height)
        return;
    width = buffer.width;
    height = buffer.height;
    emscripten_set_canvas_element_size("#canvas", width, height);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.windowID = window.id();
    e.window.data1 = width;
    e.window.data2 = height;
    SDL_PushEvent(&e);
}

// The preferences (the tutorial's step) are written as they change rather than only at the
// pause, as a page can be reloaded or closed right after a step: the copy to IndexedDB begun
// as it goes has no time to finish. They change a handful of times in a player's life.
void WritePreferences(Loop& loop) {
    PreferenceStore& preferences = PreferenceStore::Default();
    if (preferences.hasUnsavedChanges() && !loop.preferencesFailed)
        loop.preferencesFailed = !preferences.Save();
}

// Copies the save folder to IndexedDB when a save has been written since the last copy.
void SyncSaves(Loop& loop) {
    const std::uint64_t done = SafeFile::ReplacesDone();
    if (done == loop.replaces)
        return;
    loop.replaces = done;
    EM_ASM(Module.slotfrontPage.sync());
}

void TellStorageRefused(Loop& loop) {
    if (loop.toldRefused || !loop.game)
        return;
    // (the page's text copied into the heap, freed here)
    char* reason = reinterpret_cast<char*>(static_cast<std::uintptr_t>(EM_ASM_INT({
        var problem = Module.slotfrontPage.storageProblem;
        return problem ? allocateUTF8(problem) : 0;
    })));
    if (!reason)
        return;
    loop.toldRefused = true;
    loop.game->StorageRefused(reason);
    std::free(reason);
}

void Stop(Loop& loop) {
    emscripten_cancel_main_loop();
    // The exit save points run as the game goes.
    loop.game.reset();
    SyncSaves(loop);
    EM_ASM(Module.slotfrontPage.onStopped());
}

void Tick() {
    Loop& loop = TheLoop();
    if (!loop.game)
        return;
    const double now = emscripten_get_now();
    const int rate = Application::settings().targetFrameRate;
    if (!loop.pacer.Due(now, rate))
        return;
    const float seconds = loop.pacer.Take(now, rate);
    FitCanvas(loop.game->window());
    TellStorageRefused(loop);
    const double started = emscripten_get_now();
    loop.game->Frame(seconds);
    const double took = emscripten_get_now() - started;
    WritePreferences(loop);
    SyncSaves(loop);
    EM_ASM({ Module.slotfrontPage.frameDone($0); }, took);
    if (Application::quitRequested())
        Stop(loop);
}

// The page hidden (another tab, the home screen, a locked phone) is the window minimised:
// the game's pause and its save point. The browser runs no frames while hidden, so the
// event is handled at once rather than queued for the next frame.
void PageVisibility(bool hidden) {
    Loop& loop = TheLoop();
    if (!loop.game)
        return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = hidden ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
    e.window.windowID = loop.game->window().id();
    loop.game->events().Handle(e);
    SyncSaves(loop);
    // The time away is no frame.
    loop.pacer.Restart(emscripten_get_now());
}

} // namespace

void RunInPage(std::unique_ptr<PageGame> game) {
    Loop& loop = TheLoop();
    loop.game = std::move(game);
    loop.replaces = SafeFile::ReplacesDone();
    // 0: the browser's animation frames; no simulated infinite loop, so main returns and
    // nothing a frame needs may live on its stack.
    emscripten_set_main_loop(Tick, 0, 0);
}

void BrowserHapticsBackend::Initialize() {
    m_vibrator =
        EM_ASM_INT({ return typeof navigator != 'undefined' && 'vibrate' in navigator ? 1 : 0; }) != 0;
}

void BrowserHapticsBackend::Vibrate(int milliseconds) {
    if (m_vibrator)
        EM_ASM({ navigator.vibrate($0); }, milliseconds);
}

} // namespace engine::platform::web

// Called by site/page.js.
extern "C" {

EMSCRIPTEN_KEEPALIVE void slotfront_page_visibility(int hidden) {
    engine::platform::web::PageVisibility(hidden != 0);
}

// The game's state JSON; the text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* slotfront_page_state() {
    static std::string text;
    auto& loop = engine::platform::web::TheLoop();
    text = loop.game ? loop.game->StateJson() : std::string("null");
    return text.c_str();
}

} // extern "C"
