/*
 * Turns SDL events into the engine's input events. Translate, ReleaseAll and the unplugging of a
 * pad append to one queue, and Poll moves it to the caller, so events keep their order of arrival.
 * Beside the queue the backend remembers which fingers are down, which mouse buttons are held and
 * where the mouse last was, since ReleaseAll has to end them without an SDL event. Positions are
 * scaled with the viewport set when the event is translated, so a resize must reach SetViewport
 * before the events that follow it.
 */
#include "engine/platform/SdlInput.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <string>

namespace engine::platform {
namespace {

using T = InputEvent::Type;

// The result is also the index into m_mouseHeld. Right comes before middle here, while SDL numbers
// middle first, so the value cannot be had by subtraction. Other buttons give -1, which Translate
// drops.
int MouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

SdlInputBackend::SdlInputBackend() {
    // Touches are touches; SDL is not to turn them into mouse events (nor the mouse into touches).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    m_queue.reserve(64);
    m_controllers.reserve(4);
    // Pads already plugged in arrive as "device added" events once the subsystem is up.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        // The destructor shuts down only what was started here; a subsystem that was already up
        // stays with whoever started it. On failure the keyboard, mouse and touches still work.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            m_ownsControllerSubsystem = true;
        else
            Log::Info(std::string("no game controller support: ") + SDL_GetError());
    }
}

SdlInputBackend::~SdlInputBackend() {
    // The pads are closed while their subsystem is still up, since quitting it ends the handles'
    // use.
    for (SDL_GameController* c : m_controllers)
        SDL_GameControllerClose(c);
    if (m_ownsControllerSubsystem)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Letters and digits go by offset, so Key::A and Key::Alpha0 must each begin an unbroken run in
// SDL's order: SDLK_c is 2 past SDLK_a and gives Key::A + 2.
Key SdlInputBackend::KeyFromSdl(std::int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return Key(int(Key::Alpha0) + (k - SDLK_0));
    switch (k) {
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_RETURN:
        return Key::Return;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_UP:
        return Key::UpArrow;
    case SDLK_DOWN:
        return Key::DownArrow;
    case SDLK_LEFT:
        return Key::LeftArrow;
    case SDLK_RIGHT:
        return Key::RightArrow;
    case SDLK_KP_PLUS:
        return Key::KeypadPlus;
    case SDLK_KP_MINUS:
        return Key::KeypadMinus;
    case SDLK_KP_ENTER:
        return Key::KeypadEnter;
    default:
        return Key::Count;
    }
}

Key SdlInputBackend::KeyFromPadButton(std::uint8_t button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::PadRight;
    case SDL_CONTROLLER_BUTTON_START:
        return Key::PadStart;
    default:
        return Key::Count;
    }
}

// With a window 800 points wide and a drawable of 1600 pixels, x = 100 becomes 200. The floor of 1
// keeps a window of size 0 from dividing by zero.
Vec2 SdlInputBackend::FromWindowPoint(float x, float y) const {
    const float sx = float(m_viewport.drawableWidth) / float(std::max(m_viewport.windowWidth, 1));
    const float sy = float(m_viewport.drawableHeight) / float(std::max(m_viewport.windowHeight, 1));
    return FromTopLeft({x * sx, y * sy}, float(m_viewport.drawableHeight));
}

// SDL reports fingers as fractions of the window, so the drawable size alone scales them: 0.5 of
// 1600 pixels is 800.
Vec2 SdlInputBackend::FromNormalised(float x, float y) const {
    return FromTopLeft({x * float(m_viewport.drawableWidth), y * float(m_viewport.drawableHeight)},
                       float(m_viewport.drawableHeight));
}

// Only a finger going down may create an entry. Moves and lifts of a finger that got no id, or
// that ReleaseAll has already cancelled, find 0 and are ignored.
int SdlInputBackend::FingerFor(std::int64_t sdlFinger, bool create) {
    for (const Finger& f : m_fingers)
        if (f.id != 0 && f.sdlId == sdlFinger)
            return f.id;
    if (!create)
        return 0;
    // The lowest free id from 1: id 0 is the mouse's touch.
    for (int id = 1; id <= kMaxFingers; ++id) {
        const bool taken =
            std::any_of(m_fingers.begin(), m_fingers.end(), [id](const Finger& f) { return f.id == id; });
        if (taken)
            continue;
        // The slot need not match the id. There are as many slots as ids, so a free id means a
        // free slot.
        for (Finger& f : m_fingers)
            if (f.id == 0) {
                f = {sdlFinger, id};
                return id;
            }
    }
    return 0; // more fingers than we follow: ignored
}

void SdlInputBackend::ReleaseFinger(std::int64_t sdlFinger) {
    for (Finger& f : m_fingers)
        if (f.id != 0 && f.sdlId == sdlFinger)
            f = {};
}

float SdlInputBackend::StickValue(std::int16_t raw) {
    const float v = std::clamp(float(raw) / 32767.f, -1.f, 1.f);
    const float a = std::abs(v);
    if (a < kStickDeadZone)
        return 0.f;
    // Rescaled past the dead zone, so the smallest push that counts starts near 0.
    return std::copysign((a - kStickDeadZone) / (1.f - kStickDeadZone), v);
}

// Takes SDL's device index, which shifts as pads come and go, while CloseController takes the
// lasting instance id. The "added" event carries the first and the "removed" event the second, in
// the same field.
void SdlInputBackend::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Info(std::string("game controller not opened: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (SDL_GameController* open : m_controllers)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) == id) {
            // SDL counts the opens of a pad, so this takes back only the second one and the stored
            // handle stays valid.
            SDL_GameControllerClose(c); // told twice (start-up and hot plug)
            return;
        }
    m_controllers.push_back(c);
}

void SdlInputBackend::CloseController(std::int32_t instanceId) {
    for (size_t i = 0; i < m_controllers.size(); ++i) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_controllers[i])) != instanceId)
            continue;
        SDL_GameControllerClose(m_controllers[i]);
        m_controllers.erase(m_controllers.begin() + std::ptrdiff_t(i));
        // A pad pulled out mid-turn must not leave the view turning.
        m_queue.push_back({T::Axis, 0, Key::Count, Vec2(0.f), false});
        m_queue.push_back({T::Axis, 1, Key::Count, Vec2(0.f), false});
        return;
    }
}

bool SdlInputBackend::Translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key is one KeyDown; repeats count as handled but are not queued.
        if (e.key.repeat)
            return true;
        const Key key = KeyFromSdl(e.key.keysym.sym);
        if (key != Key::Count)
            m_queue.push_back({e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp, 0, key, Vec2(0.f), false});
        return true;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            return true;
        m_mouse = FromWindowPoint(float(e.motion.x), float(e.motion.y));
        m_queue.push_back({T::MouseMove, 0, Key::Count, m_mouse, true});
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            return true;
        const int b = MouseButton(e.button.button);
        if (b < 0)
            return true;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        m_mouse = FromWindowPoint(float(e.button.x), float(e.button.y));
        m_mouseHeld[size_t(b)] = down;
        m_queue.push_back({down ? T::MouseDown : T::MouseUp, b, Key::Count, m_mouse, true});
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
            return true; // the mouse already drives touch 0
        const int id = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id == 0)
            return true;
        const Vec2 p = FromNormalised(e.tfinger.x, e.tfinger.y);
        const T type = e.type == SDL_FINGERDOWN ? T::TouchDown
                       : e.type == SDL_FINGERUP ? T::TouchUp
                                                : T::TouchMove;
        m_queue.push_back({type, id, Key::Count, p, true});
        // Freed only after its TouchUp is queued, so a new finger that takes over the id comes
        // later in the queue.
        if (e.type == SDL_FINGERUP)
            ReleaseFinger(e.tfinger.fingerId);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            m_queue.push_back({T::Axis, 0, Key::Count, {StickValue(e.caxis.value), 0.f}, false});
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) // SDL's stick y runs down
            m_queue.push_back({T::Axis, 1, Key::Count, {-StickValue(e.caxis.value), 0.f}, false});
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const Key key = KeyFromPadButton(e.cbutton.button);
        if (key != Key::Count)
            m_queue.push_back(
                {e.type == SDL_CONTROLLERBUTTONDOWN ? T::KeyDown : T::KeyUp, 0, key, Vec2(0.f), false});
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        OpenController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(e.cdevice.which);
        return true;
    default:
        return false;
    }
}

void SdlInputBackend::ReleaseAll() {
    for (Finger& f : m_fingers) {
        if (f.id == 0)
            continue;
        // Clearing the slot below makes the finger's later moves and its lift unknown to
        // FingerFor, so no second end of the touch follows.
        m_queue.push_back({T::TouchCancel, f.id, Key::Count, Vec2(0.f), false});
        f = {};
    }
    for (int b = 0; b < kMouseButtonCount; ++b) {
        if (!m_mouseHeld[size_t(b)])
            continue;
        m_mouseHeld[size_t(b)] = false;
        // There is no event to take a position from, so the last known mouse position is used.
        m_queue.push_back({T::MouseUp, b, Key::Count, m_mouse, true});
    }
}

// Adds to what the caller's list already holds. Clearing the queue keeps its memory for the next
// events.
void SdlInputBackend::Poll(std::vector<InputEvent>& out) {
    out.insert(out.end(), m_queue.begin(), m_queue.end());
    m_queue.clear();
}

} // namespace engine::platform
