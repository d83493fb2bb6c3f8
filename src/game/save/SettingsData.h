#pragma once

// The player's switches, stored in their own file (settings.dat.dat).
struct SettingsData {
    bool Ads = true; // stored; nothing in the game reads it
    bool Vibration = true;
    bool Volume = true;

    bool operator==(const SettingsData&) const = default;
};
