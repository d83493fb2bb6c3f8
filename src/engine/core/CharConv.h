#pragma once

// Floating-point text conversions with the results of std::to_chars and std::from_chars,
// written on the C library so that every standard library the game is built with gives the
// same strings (some lack the floating-point overloads). Integers keep using <charconv>.
#include <charconv>
#include <cstring>
#include <type_traits>

namespace engine {

// The shortest text that reads back as `value`: fixed or scientific, whichever is shorter
// ("2.5", "1e+20", "inf", "-nan"), as std::to_chars without a format.
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, float value);
// The shortest digits that read back as `value`, in the notation asked for (fixed or
// scientific; general and hex are not offered).
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format);

// Decimal text in the form std::from_chars reads in its general format: an optional '-',
// digits with an optional point and exponent, or inf/infinity/nan. No leading space or '+'.
// A value out of range gives std::errc::result_out_of_range and leaves `value` alone.
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);
// Whole numbers: std::from_chars itself, so one name reads either kind.
template <class T>
requires std::is_integral_v<T> std::from_chars_result FromChars(const char* first, const char* last,
                                                                T& value) {
    return std::from_chars(first, last, value);
}

// std::bit_cast.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

} // namespace engine
