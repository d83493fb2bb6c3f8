#include "game/SettingsManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SaveReport.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"
#include "game/save/SaveIO.h"

namespace {
// The channels SettingsManager listens to, each with its handler.
constexpr auto kListeners =
    Listen(&SettingsManager::VolumeStateChannel, &SettingsManager::OnVolumeStateChange,
           &SettingsManager::VibrationStateChannel, &SettingsManager::OnVibrationStateChange);
} // namespace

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
    SubscribeAll(this, kListeners);
}

void SettingsManager::OnPause(bool paused) {
    if (paused && m_unsaved)
        SaveData();
}

void SettingsManager::OnDestroy() {
    UnsubscribeAll(this, kListeners);
}

void SettingsManager::OnVolumeStateChange(bool value) {
    data.Volume = value;
    SaveData();
}

void SettingsManager::OnVibrationStateChange(bool value) {
    data.Vibration = value;
    SaveData();
}

bool SettingsManager::SaveData() {
    const std::string path = SaveIO::PathOf(SETTINGS_FILE, SETTINGS_EXTENSION);
    const std::error_code ec = SaveIO::SaveData(data, SETTINGS_FILE, SETTINGS_EXTENSION);
    m_unsaved = bool(ec);
    if (ec)
        engine::SaveReport::Failed("settings", path, ec);
    else
        engine::SaveReport::Saved(path);
    return !ec;
}
