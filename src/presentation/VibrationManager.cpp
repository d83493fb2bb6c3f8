/*
 * Starts the scene's haptics backend on creation and buzzes it at a unit death, where a missing
 * state channel counts as off.
 */
#include "presentation/VibrationManager.h"

#include "engine/fx/Haptics.h"
#include "foundation/EventChannels.h"

void VibrationManager::OnCreate() {
    m_haptics = engine::HapticsSystem::Of(scene());
    if (m_haptics)
        m_haptics->backend().Initialize();
}

void VibrationManager::UnitDead() {
    if (!VibrationStateChannel || !VibrationStateChannel->CurrentValue)
        return;
    if (m_haptics)
        m_haptics->backend().Vibrate(UNIT_DEAD_MILLISECONDS);
}
