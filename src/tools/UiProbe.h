#pragma once

// The screens as data for the tools: the buttons' names and the interface as the player
// sees it. Whether a button is there to press is ui/ButtonProbe.h.
#include "ui/ButtonProbe.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {
class Scene;
}

// The designer names of the screens' buttons, in the order the help lists them.
inline constexpr std::string_view kButtonNames[] = {
    "Fight",           "BuyTank",        "BuyDrone",      "Units",
    "NoAds",           "Settings",       "Claim",         "NoThanks",
    "UnitsClose",      "TankTab",        "DroneTab",      "UnlockClose",
    "RemoveConfirm",   "RemoveCancel",   "SettingsClose", "SoundSwitch",
    "VibrationSwitch", "FirstLoseClose", "NoAdsClose",    "Resume",
    "PauseSound",      "PauseVibration", "Quit"};

// The interface as the player sees it: the panels that show, the buy buttons' faces, whether
// the win panel's claim can be pressed and the toast on screen.
nlohmann::ordered_json UiJson(const engine::Scene& scene);
