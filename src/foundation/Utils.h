#pragma once

#include "engine/core/Routine.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

class Utils {
public:
    // Suffix per thousand-step: "", K, M, B, T, then aa..az and ba..bz.
    static constexpr int kSuffixCount = 57;
    static const std::array<std::string_view, kSuffixCount> ScoreSuffixes;

    // Big-number text of coin amounts and statistics: 12345 with "F1" gives "12.3K". Each
    // thousand-step cuts the value down to one decimal; whole results print without
    // decimals, others with `format` ("F0", "F1": fixed point, rounding half away from
    // zero). Negative amounts print in full. Beyond the last suffix the value keeps "bz";
    // NaN and infinities print as "NaN", "Infinity", "-Infinity".
    static std::string ScoreShow(double Score, std::string_view format);

    // Fixed-point text with `decimals` digits after the point, rounding half away from zero
    // on the value's 15 significant digits (so 0.5 gives 1, 2.5 gives 3, 1.15 gives 1.2).
    static std::string FormatFixed(double value, int decimals);
    // Shortest text of a whole value: "12", "-5000", "1E+15" from 10^15 on.
    static std::string FormatGeneral(double value);

    // Waits `delayTime` seconds of game time, then calls `delayedAction` once. Start it on a
    // component (component.StartRoutine(Utils::DelayedAction(1.5f, fn))); disabling or
    // destroying that component first means the action never runs.
    static engine::Routine DelayedAction(float delayTime, std::function<void()> delayedAction);
};
