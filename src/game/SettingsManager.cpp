#include "game/SettingsManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "foundation/EventChannels.h"
#include "game/save/SaveIO.h"

void SettingsManager::OnCreate() {
    Initialize();
}

void SettingsManager::Initialize() {
    engine::Log::SetEnabled(false);
    engine::ApplicationSettings& settings = engine::Application::settings();
    settings.screenNeverSleeps = true;
    settings.vSyncCount = 0;
    settings.targetFrameRate = TARGET_FRAME_RATE;
    settings.touchesAsMouse = false;

    // A new record is only written at the first change.
    data = SaveIO::LoadData<SettingsData>(SETTINGS_FILE, SETTINGS_EXTENSION).value_or(SettingsData{});
}

void SettingsManager::OnStart() {
    // Publish the stored switches before anything plays in the first frame; subscribe only
    // afterwards so that this raise does not write the file.
    if (VolumeStateChannel)
        VolumeStateChannel->RaiseEvent(data.Volume);
    if (VibrationStateChannel)
        VibrationStateChannel->RaiseEvent(data.Vibration);
    if (VolumeStateChannel)
        VolumeStateChannel->Subscribe(this, &SettingsManager::OnVolumeStateChange);
    if (VibrationStateChannel)
        VibrationStateChannel->Subscribe(this, &SettingsManager::OnVibrationStateChange);
}

void SettingsManager::OnDestroy() {
    if (VolumeStateChannel)
        VolumeStateChannel->Unsubscribe(this, &SettingsManager::OnVolumeStateChange);
    if (VibrationStateChannel)
        VibrationStateChannel->Unsubscribe(this, &SettingsManager::OnVibrationStateChange);
}

void SettingsManager::OnVolumeStateChange(bool value) {
    data.Volume = value;
    SaveData();
}

void SettingsManager::OnVibrationStateChange(bool value) {
    data.Vibration = value;
    SaveData();
}

bool SettingsManager::SaveData() const {
    const std::error_code ec = SaveIO::SaveData(data, SETTINGS_FILE, SETTINGS_EXTENSION);
    if (ec)
        engine::Log::Warning("settings not saved: " + ec.message());
    return !ec;
}
