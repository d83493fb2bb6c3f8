#pragma once

// Amounts on screen without touching the heap (labels change on every hit of a fight): the
// same text Utils::ScoreShow gives with "F0" (decimals 0) or "F1" (decimals 1) for ordinary
// amounts; false for the rest (negative, huge or not finite), which callers hand to ScoreShow.
#include "foundation/Utils.h"

#include <cmath>
#include <cstdio>
#include <string_view>

inline bool AmountText(double amount, int decimals, char (&out)[48], std::string_view prefix = {}) {
    if (!std::isfinite(amount) || amount < 0.0 || amount >= 1e15 || prefix.size() > 8)
        return false;
    double n = amount;
    int i = 0;
    while (i < Utils::kSuffixCount - 1 && n >= 1000.0) {
        n = std::floor(n / 100.0) / 10.0;
        ++i;
    }
    const std::string_view suffix = Utils::ScoreSuffixes[std::size_t(i)];
    if (n != std::floor(n) && decimals == 0)
        n = std::floor(n + 0.5); // half away from zero
    std::snprintf(out, sizeof out, n == std::floor(n) ? "%.*s%.0f%.*s" : "%.*s%.1f%.*s", int(prefix.size()),
                  prefix.data(), n, int(suffix.size()), suffix.data());
    return true;
}
