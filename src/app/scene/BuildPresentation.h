#pragma once

// The presentation side of the game scene: the audio, haptics and effect outputs (recording
// back ends unless a window put real ones in first), the tween manager and the object pool
// when missing, the sound and vibration managers, the pooled effects and floating texts, the
// toast line and the camera rig with its shake.
struct GameContext;
struct GameFlowObjects;
namespace designer {
struct CameraSetup;
struct VisualNames;
} // namespace designer
namespace assembly {
class AssetStore;
}
namespace engine {
class Camera;
class Transform;
} // namespace engine
class AudioManager;
class CameraShaker;
class ToastMessage;
class VFXManager;
class VibrationManager;

// What BuildPresentation made; owned by the scene.
struct PresentationObjects {
    // The camera rig: a pivot turning about the vertical axis, the holder moved between the
    // default and fight poses, and the camera (tagged "MainCamera", with the shake on it).
    engine::Transform* cameraPivot = nullptr;
    engine::Transform* cameraHolder = nullptr;
    engine::Camera* camera = nullptr;
    AudioManager* audio = nullptr;
    VibrationManager* vibration = nullptr;
    VFXManager* vfx = nullptr;
    ToastMessage* toast = nullptr;
    CameraShaker* shaker = nullptr;
};

// Call after BuildArmy. Without `camera` there is no rig and the shake runs on an object of
// its own (tests and tools that stage fights). When `flow` has a game manager, its reward
// texts and toasts reach the effects and the toast line, and the camera becomes its main one.
PresentationObjects BuildPresentation(GameContext& ctx, const designer::VisualNames& visuals,
                                      const designer::CameraSetup* camera, const GameFlowObjects& flow);
