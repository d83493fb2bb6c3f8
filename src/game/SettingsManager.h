#pragma once

#include "foundation/SceneSingleton.h"
#include "game/save/SettingsData.h"

#include <string_view>

class BoolStateEventChannelSO;

// Keeps the player's sound and vibration switches in their own small file and publishes them
// on VolumeStateChannel / VibrationStateChannel, whose CurrentValue the audio and vibration
// code read. At creation it also applies the application-wide engine settings.
class SettingsManager : public SceneSingleton<SettingsManager> {
public:
    // Settings file: SETTINGS_FILE + SETTINGS_EXTENSION, i.e. "settings.dat.dat".
    static constexpr std::string_view SETTINGS_FILE = "settings.dat";
    static constexpr std::string_view SETTINGS_EXTENSION = ".dat";
    static constexpr int TARGET_FRAME_RATE = 30;

    BoolStateEventChannelSO* VolumeStateChannel = nullptr;
    BoolStateEventChannelSO* VibrationStateChannel = nullptr;

    // The record in use.
    SettingsData data;

    bool Vibration() const { return data.Vibration; }
    bool Volume() const { return data.Volume; }

    // Engine settings, then the stored record (all switches on when there is none).
    void Initialize();
    void OnVolumeStateChange(bool value);
    void OnVibrationStateChange(bool value);
    // Writes the whole record; false when the write failed (said on standard error, and on
    // screen once).
    bool SaveData();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnPause(bool paused) override;
    void OnDestroy() override;

private:
    bool m_unsaved = false; // the last write failed: the save points try again
};
