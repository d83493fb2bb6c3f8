/*
 * Turns a back end's raw events into per-frame touch, mouse, key and axis state. Update clears the
 * last frame's edges, replays held-over events before newly polled ones, and moves the axes last.
 * An event that would change a key, button or finger a second time in one frame is put off to the
 * next, along with later events that must stay behind it. Touches can drive the mouse and the
 * mouse can drive a touch; such derived events are marked synthetic, which stops them from being
 * turned back again. The Input facade reads the current scene's system.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using T = InputEvent::Type;

// A finished touch stays in the list, readable for the rest of its frame, until BeginFrame drops
// it.
bool Ended(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

} // namespace

InputSystem::InputSystem(std::unique_ptr<InputBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<ScriptedInput>()) {
    // Both event lists get the same room because Update swaps them every frame.
    m_events.reserve(64);
    m_heldOver.reserve(64);
    m_touches.reserve(10);
    m_heldFingers.reserve(10);
}

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::For(Scene& scene) {
    if (InputSystem* s = scene.GetSubsystem<InputSystem>())
        return *s;
    return scene.AddSubsystem<InputSystem>();
}

InputSystem* InputSystem::Find(const Scene& scene) {
    return scene.GetSubsystem<InputSystem>();
}

// The old back end is destroyed here, so pointers and references to it die too. Pressed state and
// held-over events stay; only later polls use the new source.
void InputSystem::SetBackend(std::unique_ptr<InputBackend> backend) {
    m_backend = backend ? std::move(backend) : std::make_unique<ScriptedInput>();
}

ScriptedInput* InputSystem::scripted() {
    return dynamic_cast<ScriptedInput*>(m_backend.get());
}

const Touch& InputSystem::GetTouch(int index) const {
    static const Touch none{};
    // The shared default touch is static so that the returned reference stays valid.
    return (index >= 0 && index < touchCount()) ? m_touches[size_t(index)] : none;
}

bool InputSystem::GetMouseButton(int b) const {
    return b >= 0 && b < kMouseButtonCount && m_mouseHeld[size_t(b)];
}
bool InputSystem::GetMouseButtonDown(int b) const {
    return b >= 0 && b < kMouseButtonCount && m_mouseDown[size_t(b)];
}
bool InputSystem::GetMouseButtonUp(int b) const {
    return b >= 0 && b < kMouseButtonCount && m_mouseUp[size_t(b)];
}

bool InputSystem::GetKey(Key key) const {
    // The bound check comes first because bitset's operator[] has none. It also makes Key::Count,
    // the empty entry in axisKeys, read as not held.
    return key < Key::Count && m_keysHeld[size_t(key)];
}
bool InputSystem::GetKeyDown(Key key) const {
    return key < Key::Count && m_keysDown[size_t(key)];
}
bool InputSystem::GetKeyUp(Key key) const {
    return key < Key::Count && m_keysUp[size_t(key)];
}

// The index returned here is shared by settings.axisKeys, m_axes, m_stick and the id of Axis
// events.
int InputSystem::AxisIndex(std::string_view name) const {
    if (name == "Horizontal")
        return 0;
    if (name == "Vertical")
        return 1;
    return -1;
}

// Opposite keys held together cancel to 0; two keys for the same direction still count as 1.
float InputSystem::RawAxis(int index) const {
    const auto held = [this](const std::array<Key, 2>& keys) { return GetKey(keys[0]) || GetKey(keys[1]); };
    const InputSettings::AxisKeys& keys = settings.axisKeys[size_t(index)];
    return float(held(keys.positive)) - float(held(keys.negative));
}

namespace {
// Compares by size and keeps the sign: keys 0.3 and stick -0.5 give -0.5. On a tie the keys win.
float Further(float keys, float stick) {
    return std::abs(stick) > std::abs(keys) ? stick : keys;
}
} // namespace

float InputSystem::GetAxis(std::string_view name) const {
    const int i = AxisIndex(name);
    return i < 0 ? 0.f : Further(m_axes[size_t(i)], m_stick[size_t(i)]);
}

float InputSystem::GetAxisRaw(std::string_view name) const {
    const int i = AxisIndex(name);
    return i < 0 ? 0.f : Further(RawAxis(i), m_stick[size_t(i)]);
}

void InputSystem::OnInputStage(Scene& scene) {
    Update(scene.time().unscaledDeltaTime());
}

void InputSystem::Update(float dt) {
    BeginFrame();
    m_events.clear();
    // The swap leaves m_heldOver empty, so Apply can put events off into it while the loop below
    // walks m_events.
    m_events.swap(m_heldOver); // held-over events come first, in their order
    m_backend->Poll(m_events);
    for (const InputEvent& e : m_events)
        Apply(e, false);
    // Runs after the events so that keys pressed in this frame already move the axes.
    UpdateAxes(dt);
}

// Clears only what belongs to a single frame. Held keys, held buttons, the pointer and the stick
// carry over, since they change only when an event says so.
void InputSystem::BeginFrame() {
    m_keysDown.reset();
    m_keysUp.reset();
    m_keysChanged.reset();
    m_keysWaiting.reset();
    m_mouseDown.fill(false);
    m_mouseUp.fill(false);
    m_mouseChanged.fill(false);
    m_mouseWaiting = false;
    m_heldFingers.clear();
    // Touches that ended last frame go; the rest stand still until an event moves them.
    size_t w = 0;
    // Compacts in place: w never passes r, and the survivors keep their order, oldest first.
    for (size_t r = 0; r < m_touches.size(); ++r) {
        if (Ended(m_touches[r].phase))
            continue;
        m_touches[w] = m_touches[r];
        m_touches[w].phase = TouchPhase::Stationary;
        m_touches[w].deltaPosition = Vec2(0.f);
        ++w;
    }
    m_touches.resize(w);
}

void InputSystem::UpdateAxes(float dt) {
    for (int i = 0; i < 2; ++i) {
        float& v = m_axes[size_t(i)];
        const float target = RawAxis(i);
        if (target != 0.f) {
            // A reversal restarts from 0: at -0.6 with target 1, sensitivity 3 and a dt of 0.1,
            // the axis goes to 0 and then to 0.3.
            if (v * target < 0.f)
                v = 0.f;
            v = math::MoveTowards(v, target, settings.axisSensitivity * dt);
        } else {
            v = math::MoveTowards(v, 0.f, settings.axisGravity * dt);
        }
    }
}

// Applies one event, or queues it for the next frame when its handler returns false. True also
// covers events that are ignored, so those are not retried.
void InputSystem::Apply(const InputEvent& e, bool synthetic) {
    bool applied = true;
    switch (e.type) {
    case T::KeyDown:
    case T::KeyUp:
        applied = ApplyKey(e);
        break;
    case T::MouseDown:
    case T::MouseUp:
    case T::MouseMove:
        applied = ApplyMouse(e, synthetic);
        break;
    case T::TouchDown:
    case T::TouchMove:
    case T::TouchUp:
    case T::TouchCancel:
        applied = ApplyTouch(e, synthetic);
        break;
    // The id is the axis index and position.x the deflection; other ids are dropped.
    case T::Axis:
        // A stick stands where it was last reported; a later report in the frame wins.
        if (e.id >= 0 && e.id < int(m_stick.size()))
            m_stick[size_t(e.id)] = std::clamp(e.position.x, -1.f, 1.f);
        break;
    }
    // Events made from others follow their source one to one and are never held.
    if (!applied && !synthetic)
        m_heldOver.push_back(e);
}

bool InputSystem::ApplyKey(const InputEvent& e) {
    if (e.key >= Key::Count)
        return true;
    const size_t k = size_t(e.key);
    const bool down = e.type == T::KeyDown;
    // Once one event of a key is put off, all its later ones in this frame must wait as well, or
    // they would overtake it. For press, release, press in one frame, the three take effect in
    // three successive frames.
    if (m_keysWaiting[k] || (m_keysHeld[k] != down && m_keysChanged[k])) {
        m_keysWaiting[k] = true;
        return false;
    }
    if (m_keysHeld[k] == down)
        return true; // a repeat, or a release of a key that is not down
    m_keysHeld[k] = down;
    (down ? m_keysDown : m_keysUp)[k] = true;
    m_keysChanged[k] = true;
    return true;
}

bool InputSystem::ApplyMouse(const InputEvent& e, bool synthetic) {
    // One flag covers all buttons and moves, so after a put-off release the pointer stays where it
    // was until that release is applied.
    if (m_mouseWaiting && !synthetic)
        return false;
    const bool drivesTouch = settings.mouseDrivesTouch && !synthetic;
    if (e.type == T::MouseMove) {
        m_mousePosition = e.position;
        // Without the button held there is no touch to move, so plain hovering changes only the
        // pointer.
        if (drivesTouch && m_mouseHeld[0])
            ApplyTouch({T::TouchMove, kMouseFinger, Key::Count, e.position, true}, true);
        return true;
    }
    if (e.id < 0 || e.id >= kMouseButtonCount)
        return true;
    const size_t b = size_t(e.id);
    const bool down = e.type == T::MouseDown;
    if (m_mouseHeld[b] != down && m_mouseChanged[b]) {
        if (!synthetic)
            m_mouseWaiting = true;
        return false;
    }
    // Set before the touch is made below, which starts or ends at m_mousePosition.
    if (e.hasPosition)
        m_mousePosition = e.position;
    if (m_mouseHeld[b] == down)
        return true;
    m_mouseHeld[b] = down;
    (down ? m_mouseDown : m_mouseUp)[b] = true;
    m_mouseChanged[b] = true;
    if (drivesTouch && b == 0)
        ApplyTouch({down ? T::TouchDown : T::TouchUp, kMouseFinger, Key::Count, m_mousePosition, true}, true);
    return true;
}

int InputSystem::FindTouch(int fingerId) const {
    for (size_t i = 0; i < m_touches.size(); ++i)
        if (m_touches[i].fingerId == fingerId)
            return int(i);
    return -1;
}

bool InputSystem::ApplyTouch(const InputEvent& e, bool synthetic) {
    const int id = e.id;
    // Keeps a finger's events in order once one was put off, while other fingers carry on. Down,
    // up, down in one frame shows Began first, Ended in the second frame and Began again in the
    // third.
    if (!synthetic && std::find(m_heldFingers.begin(), m_heldFingers.end(), id) != m_heldFingers.end())
        return false;
    const auto hold = [&] {
        if (!synthetic)
            m_heldFingers.push_back(id);
        return false;
    };
    // False for touches made from the mouse, otherwise the two handlers would call each other
    // without end.
    const bool drivesMouse = !synthetic && Application::settings().touchesAsMouse;
    const int index = FindTouch(id);
    Touch* t = index >= 0 ? &m_touches[size_t(index)] : nullptr;

    switch (e.type) {
    case T::TouchDown: {
        if (t && Ended(t->phase))
            return hold(); // the same finger again, after a release in this frame
        if (t)
            return true; // already down
        m_touches.push_back({id, e.position, Vec2(0.f), TouchPhase::Began});
        // Only one finger drives the mouse. When it lifts, fingers already down do not take over;
        // the next new touch does.
        if (drivesMouse && m_primaryFinger < 0) {
            m_primaryFinger = id;
            ApplyMouse({T::MouseDown, 0, Key::Count, e.position, true}, true);
        }
        return true;
    }
    case T::TouchMove:
        if (!t || Ended(t->phase))
            return true;
        if (t->phase == TouchPhase::Began) {
            t->position = e.position; // the touch starts where it is at the end of the frame
        } else if (e.position != t->position) {
            // Deltas add up over several moves in a frame: from x 10 to 14 and then 17 gives 7,
            // with BeginFrame having reset it to 0.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::Moved;
        }
        if (drivesMouse && id == m_primaryFinger)
            ApplyMouse({T::MouseMove, 0, Key::Count, e.position, true}, true);
        return true;
    case T::TouchUp:
    case T::TouchCancel:
        // An end for an unknown or already finished finger is dropped, not put off.
        if (!t || Ended(t->phase))
            return true;
        if (t->phase == TouchPhase::Began)
            return hold(); // a tap within one frame still shows its began phase first
        // The last stretch of movement still counts in the delta of the ending frame; without a
        // position the touch ends where it stood.
        if (e.hasPosition) {
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
        }
        t->phase = e.type == T::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        if (!synthetic && id == m_primaryFinger) {
            // Released even if the setting went off meanwhile: the press was sent.
            m_primaryFinger = -1;
            ApplyMouse({T::MouseUp, 0, Key::Count, t->position, true}, true);
        }
        return true;
    default:
        return true;
    }
}

// ---------------------------------------------------------------- facade

const InputSystem* Input::system() {
    // Looked up on every call, so the facade follows a change of scene. Find adds nothing, unlike
    // For, so asking never creates an input system, and each method below falls back to a neutral
    // value.
    const Scene* s = Scene::current();
    return s ? InputSystem::Find(*s) : nullptr;
}

int Input::touchCount() {
    const InputSystem* s = system();
    return s ? s->touchCount() : 0;
}
// Returns a copy, which stays valid after the touch list changes in the next frame.
Touch Input::GetTouch(int index) {
    const InputSystem* s = system();
    return s ? s->GetTouch(index) : Touch{};
}
bool Input::GetMouseButton(int b) {
    const InputSystem* s = system();
    return s && s->GetMouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
    const InputSystem* s = system();
    return s && s->GetMouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
    const InputSystem* s = system();
    return s && s->GetMouseButtonUp(b);
}
Vec2 Input::mousePosition() {
    const InputSystem* s = system();
    return s ? s->mousePosition() : Vec2(0.f);
}
bool Input::GetKey(Key key) {
    const InputSystem* s = system();
    return s && s->GetKey(key);
}
bool Input::GetKeyDown(Key key) {
    const InputSystem* s = system();
    return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(Key key) {
    const InputSystem* s = system();
    return s && s->GetKeyUp(key);
}
float Input::GetAxis(std::string_view name) {
    const InputSystem* s = system();
    return s ? s->GetAxis(name) : 0.f;
}
float Input::GetAxisRaw(std::string_view name) {
    const InputSystem* s = system();
    return s ? s->GetAxisRaw(name) : 0.f;
}

} // namespace engine
