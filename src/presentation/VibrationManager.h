#pragma once

#include "foundation/SceneSingleton.h"

class BoolStateEventChannelSO;
namespace engine {
class HapticsSystem;
}

// Short haptic feedback at every unit death, obeying the vibration switch read at that moment.
class VibrationManager : public SceneSingleton<VibrationManager> {
public:
    static constexpr int UNIT_DEAD_MILLISECONDS = 50;

    BoolStateEventChannelSO* VibrationStateChannel = nullptr;

    void UnitDead();

protected:
    void OnCreate() override;

private:
    engine::HapticsSystem* m_haptics = nullptr;
};
