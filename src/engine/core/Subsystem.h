#pragma once

namespace engine {

class Scene;

// A scene-wide service (physics, tweens, input, rendering) that takes part in the frame at
// fixed stages. Stages run in registration order of the subsystems.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Start of the frame: poll devices.
    virtual void OnInputStage(Scene& /*scene*/) {}
    // Inside a fixed step, after every component's physics-step call.
    virtual void OnSimulate(Scene& /*scene*/, float /*step*/) {}
    // Inside a fixed step, after the simulation: deliver contacts.
    virtual void OnContacts(Scene& /*scene*/) {}
    // After routines and timers, before the after-frame calls.
    virtual void OnTweenStage(Scene& /*scene*/) {}
    // After the after-frame calls.
    virtual void OnRenderStage(Scene& /*scene*/) {}
    // The scene is going away; objects still exist.
    virtual void OnSceneShutdown(Scene& /*scene*/) {}
};

} // namespace engine
