#pragma once

#include "engine/core/Subsystem.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputTypes.h"

#include <array>
#include <bitset>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class ScriptedInput;

struct InputSettings {
    // Desktop: the primary mouse button and the pointer act as a touch (finger 0).
    bool mouseDrivesTouch = true;
    // Keyboard axes move towards their target at this many units per second, and back to
    // 0 at `gravity`; pressing the opposite way snaps through 0 first.
    float axisSensitivity = 3.f;
    float axisGravity = 3.f;
    // The keys of each axis ("Horizontal", then "Vertical"), two each way; Key::Count is none.
    struct AxisKeys {
        std::array<Key, 2> negative, positive;
    };
    std::array<AxisKeys, 2> axisKeys{{{{Key::LeftArrow, Key::A}, {Key::RightArrow, Key::D}},
                                      {{Key::DownArrow, Key::S}, {Key::UpArrow, Key::W}}}};
};

// Touches, mouse, keys and axes of one scene, refreshed once per frame at the input stage
// from its back end (a scripted one unless told otherwise). Everything is in pixels from
// the bottom-left. A key, button or finger changes state at most once per frame: a press
// and release that arrive together are seen in two frames, so no tap is lost. Touches also
// drive the primary mouse button and pointer while ApplicationSettings::touchesAsMouse is
// on (the game turns it off).
class InputSystem : public Subsystem {
public:
    explicit InputSystem(std::unique_ptr<InputBackend> backend = nullptr);
    ~InputSystem() override;

    // The scene's input, added on first use.
    static InputSystem& For(class Scene& scene);
    static InputSystem* Find(const class Scene& scene);

    void SetBackend(std::unique_ptr<InputBackend> backend);
    InputBackend& backend() { return *m_backend; }
    // The back end when it is the scripted one, else null.
    ScriptedInput* scripted();

    InputSettings settings;

    int touchCount() const { return int(m_touches.size()); }
    // Oldest touch first. Out of range gives a default touch.
    const Touch& GetTouch(int index) const;
    std::span<const Touch> touches() const { return m_touches; }

    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vec2 mousePosition() const { return m_mousePosition; }

    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    bool anyKey() const { return m_keysHeld.any(); }

    // "Horizontal": left/right arrows and A/D; "Vertical": down/up arrows and S/W, unless
    // settings.axisKeys says otherwise. Smoothed
    // over real time (see InputSettings); unknown names read 0. A game pad's stick counts
    // too: whichever of keys and stick is pushed further wins.
    float GetAxis(std::string_view name) const;
    // The same without smoothing: −1, 0 or 1 from the keys, else the stick as it stands.
    float GetAxisRaw(std::string_view name) const;

    // One frame of input: what the back end holds, plus events held over from the last frame.
    void Update(float unscaledDeltaTime);
    void OnInputStage(Scene& scene) override;

private:
    static constexpr int kMouseFinger = 0;

    void Apply(const InputEvent& e, bool synthetic);
    bool ApplyKey(const InputEvent& e);
    bool ApplyMouse(const InputEvent& e, bool synthetic);
    bool ApplyTouch(const InputEvent& e, bool synthetic);
    int FindTouch(int fingerId) const;
    void BeginFrame();
    void UpdateAxes(float dt);
    int AxisIndex(std::string_view name) const;
    float RawAxis(int index) const;

    std::unique_ptr<InputBackend> m_backend;
    std::vector<InputEvent> m_events;
    std::vector<InputEvent> m_heldOver;
    std::vector<Touch> m_touches;
    std::vector<int> m_heldFingers;
    std::bitset<kKeyCount> m_keysHeld, m_keysDown, m_keysUp, m_keysChanged, m_keysWaiting;
    std::array<bool, kMouseButtonCount> m_mouseHeld{}, m_mouseDown{}, m_mouseUp{}, m_mouseChanged{};
    bool m_mouseWaiting = false;
    Vec2 m_mousePosition{0.f};
    int m_primaryFinger = -1; // the real touch that drives the mouse
    std::array<float, 2> m_axes{};
    std::array<float, 2> m_stick{}; // as the back end last reported it
};

// The current scene's input, for code without a component at hand. Without an input system
// in the scene nothing is pressed.
class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

private:
    static const InputSystem* system();
};

} // namespace engine
