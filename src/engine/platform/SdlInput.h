#pragma once

#include "engine/input/InputBackend.h"

#include <array>
#include <cstdint>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace engine::platform {

// Window points against drawable pixels: on a HiDPI screen the mouse reports points while
// the camera and the viewport work in pixels.
struct InputViewport {
    int windowWidth = 1;
    int windowHeight = 1;
    int drawableWidth = 1;
    int drawableHeight = 1;
};

// The window's input for the engine's input system. The event pump hands every SDL event to
// Translate(); what is input is queued and handed over at the next Poll(). Positions become
// drawable pixels from the bottom-left.
//
// The primary mouse button is touch 0 through the input system's mouse setting; real
// fingers (a touch screen, a trackpad that reports fingers) are touches of their own, with
// ids from 1 up. Mouse events SDL makes up from fingers are dropped: fingers already come
// as touches, and the game decides itself whether touches also act as a mouse. A game pad's
// left stick is the axes, and its d-pad's left and right and its Start button are keys.
class SdlInputBackend final : public InputBackend {
public:
    // Stick travel below this reads as 0 (pads rarely rest at exactly the centre).
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr int kMaxFingers = 10;

    SdlInputBackend();
    ~SdlInputBackend() override;
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    void SetViewport(const InputViewport& viewport) { m_viewport = viewport; }
    const InputViewport& viewport() const { return m_viewport; }

    // Queues what the event means as input; returns false for events that are not input.
    bool Translate(const SDL_Event& event);
    // The window lost focus: fingers down are cancelled and mouse buttons released, so
    // nothing stays held while the game is paused.
    void ReleaseAll();

    void Poll(std::vector<InputEvent>& out) override;

    // The engine key of an SDL key code, or Key::Count for keys the game has no name for.
    static Key KeyFromSdl(std::int32_t keycode);
    // The engine key of a game pad button (SDL_GameControllerButton), or Key::Count.
    static Key KeyFromPadButton(std::uint8_t button);

private:
    Vec2 FromWindowPoint(float x, float y) const;
    Vec2 FromNormalised(float x, float y) const;
    int FingerFor(std::int64_t sdlFinger, bool create);
    void ReleaseFinger(std::int64_t sdlFinger);
    void OpenController(int deviceIndex);
    void CloseController(std::int32_t instanceId);
    static float StickValue(std::int16_t raw);

    InputViewport m_viewport;
    std::vector<InputEvent> m_queue;
    struct Finger {
        std::int64_t sdlId = 0;
        int id = 0; // 0: free
    };
    std::array<Finger, kMaxFingers> m_fingers{};
    std::array<bool, kMouseButtonCount> m_mouseHeld{};
    Vec2 m_mouse{0.f};
    std::vector<_SDL_GameController*> m_controllers;
    bool m_ownsControllerSubsystem = false;
};

} // namespace engine::platform
