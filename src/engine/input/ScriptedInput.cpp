/*
 * Queues events in batches, one batch per poll. The builder calls add to the newest batch and
 * return the object for chaining, while a poll hands over the oldest and removes it.
 */
#include "engine/input/ScriptedInput.h"

namespace engine {

using T = InputEvent::Type;

std::vector<InputEvent>& ScriptedInput::Tail() {
    // Once the queue has run dry, a new event opens a fresh batch and arrives at the next poll.
    if (m_frames.empty())
        m_frames.emplace_back();
    return m_frames.back();
}

ScriptedInput& ScriptedInput::Push(const InputEvent& event) {
    Tail().push_back(event);
    return *this;
}

ScriptedInput& ScriptedInput::NextFrame() {
    // On an empty queue this leaves two batches, so the next poll brings nothing and the one after
    // brings what is pushed from here.
    Tail();
    m_frames.emplace_back();
    return *this;
}

ScriptedInput& ScriptedInput::TouchBegan(int finger, Vec2 p) {
    return Push({T::TouchDown, finger, Key::Count, p, true});
}
ScriptedInput& ScriptedInput::TouchMoved(int finger, Vec2 p) {
    return Push({T::TouchMove, finger, Key::Count, p, true});
}
ScriptedInput& ScriptedInput::TouchEnded(int finger) {
    // The false flag marks the zero vector as no position.
    return Push({T::TouchUp, finger, Key::Count, Vec2(0.f), false});
}
ScriptedInput& ScriptedInput::TouchEnded(int finger, Vec2 p) {
    return Push({T::TouchUp, finger, Key::Count, p, true});
}
ScriptedInput& ScriptedInput::TouchCanceled(int finger) {
    return Push({T::TouchCancel, finger, Key::Count, Vec2(0.f), false});
}
ScriptedInput& ScriptedInput::MouseDown(int button, Vec2 p) {
    return Push({T::MouseDown, button, Key::Count, p, true});
}
ScriptedInput& ScriptedInput::MouseUp(int button, Vec2 p) {
    return Push({T::MouseUp, button, Key::Count, p, true});
}
ScriptedInput& ScriptedInput::MouseMove(Vec2 p) {
    return Push({T::MouseMove, 0, Key::Count, p, true});
}
ScriptedInput& ScriptedInput::KeyDown(Key key) {
    return Push({T::KeyDown, 0, key, Vec2(0.f), false});
}
ScriptedInput& ScriptedInput::KeyUp(Key key) {
    return Push({T::KeyUp, 0, key, Vec2(0.f), false});
}

void ScriptedInput::Poll(std::vector<InputEvent>& out) {
    if (m_frames.empty())
        return;
    // Appends, because the caller's list may already contain held-over events.
    out.insert(out.end(), m_frames.front().begin(), m_frames.front().end());
    m_frames.pop_front();
}

} // namespace engine
