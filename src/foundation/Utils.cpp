/*
 * Turns amounts into short display text and provides a coroutine that runs a callback after a
 * delay. ScoreShow scales the value down by thousands while counting steps, picks a formatter by
 * whether the result is whole and what the format asks for, then appends the suffix for that
 * count. Both formatters build their text from digits and handle NaN and infinities themselves, so
 * they can also be called directly. The only shared data is the constant suffix table.
 */
#include "foundation/Utils.h"

#include "engine/core/CharConv.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// Indexed by the number of thousand-steps taken, so order matters; an entry missing from the end
// would become an empty suffix.
const std::array<std::string_view, Utils::kSuffixCount> Utils::ScoreSuffixes = {
    "",   "K",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "aj",
    "ak", "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av", "aw", "ax", "ay",
    "az", "ba", "bb", "bc", "bd", "be", "bf", "bg", "bh", "bi", "bj", "bk", "bl", "bm", "bn",
    "bo", "bp", "bq", "br", "bs", "bt", "bu", "bv", "bw", "bx", "by", "bz",
};

namespace {

// "F" or "f" with an optional digit count; -1 for any other format.
int FixedDecimals(std::string_view format) {
    if (format.empty() || (format[0] != 'F' && format[0] != 'f')) {
        return -1;
    }
    if (format.size() == 1) {
        return 2;
    }
    int decimals = 0;
    const auto [end, error] = std::from_chars(format.data() + 1, format.data() + format.size(), decimals);
    // Trailing characters reject the whole format, so "F1x" yields -1 just as "G" does.
    if (error != std::errc{} || end != format.data() + format.size() || decimals > 15) {
        return -1;
    }
    return decimals;
}

std::string NonFinite(double value) {
    // NaN must be tested first: it compares false with 0 and would otherwise come out as
    // "Infinity".
    if (std::isnan(value)) {
        return "NaN";
    }
    return value < 0 ? "-Infinity" : "Infinity";
}

} // namespace

std::string Utils::ScoreShow(double Score, std::string_view format) {
    double n = Score;
    int i = 0;
    // The last suffix is "bz": larger values keep it rather than run off the table.
    while (i < kSuffixCount - 1 && n >= 1000) {
        // Flooring to tenths cuts instead of rounding, but "F0" still rounds the result
        // afterwards: 1999 becomes 1.9 and prints as "2K".
        n = std::floor(n / 100) / 10;
        ++i;
    }
    // Infinity stays infinite through every step above, so it returns here before a suffix is
    // added.
    if (!std::isfinite(n)) {
        return NonFinite(n);
    }
    std::string text;
    if (n == std::floor(n)) {
        text = FormatGeneral(n);
    } else if (const int decimals = FixedDecimals(format); decimals >= 0) {
        text = FormatFixed(n, decimals);
    } else {
        text = FormatGeneral(n);
    }
    text += ScoreSuffixes[std::size_t(i)];
    return text;
}

std::string Utils::FormatFixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        return NonFinite(value);
    }
    // 15 significant digits: "d.dddddddddddddde+XX".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string digits;
    digits.reserve(16);
    digits += buffer[0];
    digits.append(buffer + 2, 14);
    int exponent = std::atoi(buffer + 17);
    // Digits kept: those before the point (exponent + 1) and `decimals` after it.
    const int keep = exponent + 1 + decimals;
    // A negative count means even the first digit lies beyond the rounding position: 0.04 with no
    // decimals gives -1 and prints as 0.
    if (keep < 0) {
        digits.clear();
    } else if (keep < int(digits.size())) {
        const bool up = digits[std::size_t(keep)] >= '5';
        digits.resize(std::size_t(keep));
        if (up) {
            int k = keep - 1;
            for (; k >= 0 && digits[std::size_t(k)] == '9'; --k) {
                digits[std::size_t(k)] = '0';
            }
            if (k >= 0) {
                ++digits[std::size_t(k)];
            } else {
                // Every kept digit was 9, or none was kept, so the number gains a place: 9.96 with
                // one decimal goes from "99" to "100", and the raised exponent makes it "10.0".
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }
    // Place the digits around the point, padding with zeros on either side.
    const int intCount = exponent + 1;
    std::string whole;
    std::string fraction;
    for (int k = 0; k < intCount; ++k) {
        whole += k < int(digits.size()) ? digits[std::size_t(k)] : '0';
    }
    if (whole.empty()) {
        whole.push_back('0');
    }
    for (int k = 0; k < decimals; ++k) {
        const int index = intCount + k;
        fraction += (index >= 0 && index < int(digits.size())) ? digits[std::size_t(index)] : '0';
    }
    // Tested after rounding, so -0.04 with one decimal prints "0.0" without a minus sign.
    const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                      fraction.find_first_not_of('0') == std::string::npos;
    std::string text = (value < 0 && !zero) ? "-" : "";
    text += whole;
    if (decimals > 0) {
        text += '.';
        text += fraction;
    }
    return text;
}

std::string Utils::FormatGeneral(double value) {
    if (!std::isfinite(value)) {
        return NonFinite(value);
    }
    // Negative zero also compares equal to 0, so it prints without a sign.
    if (value == 0) {
        return "0";
    }
    char buffer[40];
    const auto format = std::fabs(value) < 1e15 ? std::chars_format::fixed : std::chars_format::scientific;
    const auto result = engine::ToChars(buffer, buffer + sizeof buffer, value, format);
    std::string text(buffer, result.ptr);
    if (const auto e = text.find('e'); e != std::string::npos) {
        text[e] = 'E';
    }
    return text;
}

// Both parameters are taken by value so that they live in the coroutine across the wait; a
// reference could outlive the caller's object.
engine::Routine Utils::DelayedAction(float delayTime, std::function<void()> delayedAction) {
    co_await engine::WaitForSeconds{delayTime};
    if (delayedAction) {
        delayedAction();
    }
}
