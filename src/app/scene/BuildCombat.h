#pragma once

// Assembles the combat and presentation side of the game scene: the audio, haptics and
// effect outputs (recording back ends when headless), the sound and vibration managers, the
// pooled effects and floating texts, the toast line, both flags, the battle bar and the
// camera shake.
#include "foundation/Team.h"

#include <array>

struct GameContext;
struct ArmyObjects;
namespace designer {
struct DesignerData;
}
class AudioManager;
class CameraShaker;
class Flag;
class ToastMessage;
class VFXManager;
class VibrationManager;
class WarStateUI;
namespace engine {
class Camera;
class Transform;
} // namespace engine

// What BuildCombat made, for the other builders and the tools; owned by the scene.
struct CombatObjects {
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
    // Indexed by Team.
    std::array<Flag*, 2> flags{};
    WarStateUI* battleBar = nullptr;
};

// Call after BuildArmy (the flags sit on its field, the battle bar reads its bases).
CombatObjects BuildCombat(GameContext& ctx, const designer::DesignerData& data, const ArmyObjects& army);

// The presentation part alone (outputs, audio, vibration, effects, toast, camera shake), for
// tests and tools that stage fights without the field; with designer data, the camera rig
// too (it becomes the game manager's main camera).
CombatObjects BuildPresentation(GameContext& ctx, const designer::DesignerData* data = nullptr);
Flag& BuildFlag(GameContext& ctx, const designer::DesignerData& data, Team team);
