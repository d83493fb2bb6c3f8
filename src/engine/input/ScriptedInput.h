#pragma once

#include "engine/input/InputBackend.h"

#include <deque>
#include <vector>

namespace engine {

// Input for headless runs: tests and tools queue events frame by frame. Everything queued
// arrives at the next poll, or at a later one after NextFrame(), so a whole script can be
// written up front:
//   input.TouchBegan(0, {100, 200}).NextFrame().TouchMoved(0, {120, 200}).NextFrame().TouchEnded(0);
class ScriptedInput : public InputBackend {
public:
    ScriptedInput& TouchBegan(int finger, Vec2 position);
    ScriptedInput& TouchMoved(int finger, Vec2 position);
    ScriptedInput& TouchEnded(int finger);
    ScriptedInput& TouchEnded(int finger, Vec2 position);
    ScriptedInput& TouchCanceled(int finger);
    ScriptedInput& MouseDown(int button, Vec2 position);
    ScriptedInput& MouseUp(int button, Vec2 position);
    ScriptedInput& MouseMove(Vec2 position);
    ScriptedInput& KeyDown(Key key);
    ScriptedInput& KeyUp(Key key);
    ScriptedInput& Push(const InputEvent& event);
    // What is queued from here on arrives one poll later.
    ScriptedInput& NextFrame();

    // Polls still holding queued events.
    size_t pendingFrames() const { return m_frames.size(); }
    void Poll(std::vector<InputEvent>& out) override;

private:
    std::vector<InputEvent>& Tail();
    std::deque<std::vector<InputEvent>> m_frames;
};

} // namespace engine
