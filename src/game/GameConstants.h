#pragma once

#include <string_view>

// Tuning shared by several systems. Some entries are read by nothing today; they are kept
// so designers find every tuning number in one place.
struct GameConstants {
    static constexpr int DEFAULT_SLOT_COUNT = 9;
    static constexpr int MAX_SLOT_COUNT = 24;
    // Seconds between the end of a fight and the Win / Lose announcement.
    static constexpr float GAME_OVER_DELAY = 1.5f;
    static constexpr float RADAR_RANGE = 100.0f;
    static constexpr float SCALE_RATIO = 1.5f;
    // Coins per level in the reward formula.
    static constexpr float STAGE_COMPLATE_MULTIPLER = 37.7f;
    static constexpr int STAGE_WIN_MULTIPLER = 3;
    // Lowest claim factor after a loss.
    static constexpr float LOSE_COMPLATE_MULTIPLER = 5.0f;
    // Claim factor after a win.
    static constexpr float WIN_BONUS_MULTIPLER = 10.0f;
    static constexpr std::string_view ADS_NO_AVAIALBE = "Ad is not available.";
    static constexpr std::string_view NO_SLOT = "No more empty slot!";
};
