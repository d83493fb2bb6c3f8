#pragma once

// Assembles the combat and presentation side of the game scene: the audio, haptics and
// effect outputs (recording back ends when headless), the sound and vibration managers, the
// pooled effects and floating texts, the toast line, both flags, the battle bar and the
// camera shake.
#include "combat/Team.h"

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

// What BuildCombat made, for the other builders and the tools; owned by the scene.
struct CombatObjects {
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
// tests and tools that stage fights without the field.
CombatObjects BuildPresentation(GameContext& ctx);
Flag& BuildFlag(GameContext& ctx, const designer::DesignerData& data, Team team);
