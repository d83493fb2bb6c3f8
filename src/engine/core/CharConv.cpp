#include "engine/core/CharConv.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

// The game runs in the "C" locale, so printf and strtod use '.' as the decimal point.

namespace engine {

namespace {

// A positive value as d.ddd x 10^exponent, `count` significant digits, no trailing zeros.
struct Decimal {
    char digits[24] = {};
    int count = 0;
    int exponent = 0;
};

template <class T> T Parse(const char* text) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// "d.ddde+XX" as printf's %e writes it.
Decimal FromScientific(const char* text) {
    Decimal d;
    for (const char* p = text; *p != 'e'; ++p)
        if (*p != '.')
            d.digits[d.count++] = *p;
    d.exponent = std::atoi(std::strchr(text, 'e') + 1);
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    return d;
}

void WriteScientific(const Decimal& d, char* out, std::size_t size) {
    std::snprintf(out, size, "%c.%.*se%d", d.digits[0], d.count - 1, d.digits + 1, d.exponent);
}

// The neighbour of `d` one unit away in its last digit, with `count` digits kept.
Decimal Step(Decimal d, int count, int direction) {
    for (int i = d.count; i < count; ++i)
        d.digits[i] = '0';
    d.count = count;
    int i = count - 1;
    if (direction > 0) {
        for (; i >= 0 && d.digits[i] == '9'; --i)
            d.digits[i] = '0';
        if (i < 0) { // 9.99 -> 10.0: one more in the exponent
            d.digits[0] = '1';
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    } else {
        for (; i >= 0 && d.digits[i] == '0'; --i)
            d.digits[i] = '9';
        --d.digits[i];
        if (d.digits[0] == '0') { // 1.00 -> 0.999: the digits below the power of ten
            for (int k = 0; k < count; ++k)
                d.digits[k] = '9';
            --d.exponent;
        }
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    return d;
}

// The fewest significant digits that read back as `value` (finite, > 0); of two such
// decimals the nearer one.
template <class T> Decimal Shortest(T value) {
    char text[48];
    for (int count = 1; count <= std::numeric_limits<T>::max_digits10; ++count) {
        std::snprintf(text, sizeof text, "%.*e", count - 1, double(value));
        const T back = Parse<T>(text);
        const Decimal nearest = FromScientific(text);
        if (back == value)
            return nearest;
        // Just above a power of two the values that read back reach twice as far up as
        // down, so the nearest decimal can miss while the one on the other side is in.
        const Decimal other = Step(nearest, count, back > value ? -1 : 1);
        WriteScientific(other, text, sizeof text);
        if (Parse<T>(text) == value)
            return other;
    }
    std::snprintf(text, sizeof text, "%.*e", std::numeric_limits<T>::max_digits10 - 1, double(value));
    return FromScientific(text);
}

int ScientificLength(const Decimal& d) {
    const int e = std::abs(d.exponent);
    return d.count + (d.count > 1 ? 1 : 0) + 2 + (e >= 100 ? 3 : 2);
}

int FixedLength(const Decimal& d) {
    if (d.exponent < 0)
        return 2 - d.exponent - 1 + d.count;
    const int whole = d.exponent + 1;
    return d.count > whole ? d.count + 1 : whole;
}

// Writes into [first, last) and remembers when the text did not fit.
struct Writer {
    char* p;
    char* last;
    bool full = false;

    void Put(const char* text, std::size_t n) {
        if (full || std::size_t(last - p) < n) {
            full = true;
            return;
        }
        std::memcpy(p, text, n);
        p += n;
    }
    void Put(std::string_view text) { Put(text.data(), text.size()); }
    void Zeros(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            Put("0", 1);
    }
    std::to_chars_result Result() const {
        return full ? std::to_chars_result{last, std::errc::value_too_large}
                    : std::to_chars_result{p, std::errc()};
    }
};

enum class Notation { Shortest, Fixed, Scientific };

template <class T> std::to_chars_result Convert(char* first, char* last, T value, Notation format) {
    Writer out{first, last};
    if (std::signbit(value))
        out.Put("-");
    if (std::isnan(value)) {
        out.Put("nan");
    } else if (std::isinf(value)) {
        out.Put("inf");
    } else if (value == 0) {
        out.Put(format == Notation::Scientific ? "0e+00" : "0");
    } else {
        const T magnitude = std::fabs(value);
        const Decimal d = Shortest(magnitude);
        if (format == Notation::Shortest)
            format = ScientificLength(d) < FixedLength(d) ? Notation::Scientific : Notation::Fixed;
        if (format == Notation::Scientific) {
            out.Put(d.digits, 1);
            if (d.count > 1) {
                out.Put(".");
                out.Put(d.digits + 1, std::size_t(d.count - 1));
            }
            // Room for any int, although a double's exponent has at most three digits: the
            // compiler cannot see that bound.
            char exponent[16];
            const int n = std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                                        std::abs(d.exponent));
            out.Put(exponent, std::size_t(n));
        } else if (d.exponent >= d.count - 1) {
            // A whole number: its exact digits, as the shortest ones padded with zeros
            // could name a different value (1e23 is 99999999999999991611392).
            char whole[400];
            const int n = std::snprintf(whole, sizeof whole, "%.0f", double(magnitude));
            out.Put(whole, std::size_t(n));
        } else if (d.exponent < 0) {
            out.Put("0.");
            out.Zeros(std::size_t(-d.exponent - 1));
            out.Put(d.digits, std::size_t(d.count));
        } else {
            out.Put(d.digits, std::size_t(d.exponent + 1));
            out.Put(".");
            out.Put(d.digits + d.exponent + 1, std::size_t(d.count - d.exponent - 1));
        }
    }
    return out.Result();
}

Notation FormatOf(std::chars_format format) {
    return format == std::chars_format::scientific ? Notation::Scientific : Notation::Fixed;
}

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// Case-insensitive: does [p, last) start with `word` (lower case)?
bool StartsWith(const char* p, const char* last, const char* word) {
    for (; *word; ++p, ++word)
        if (p == last || (*p | 0x20) != *word)
            return false;
    return true;
}

template <class T> std::from_chars_result Read(const char* first, const char* last, T& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative)
        ++p;
    if (StartsWith(p, last, "inf")) {
        value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return {p + (StartsWith(p, last, "infinity") ? 8 : 3), std::errc()};
    }
    if (StartsWith(p, last, "nan")) {
        p += 3;
        // An optional "(chars)" payload, taken only when closed.
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (Digit(*q) || std::isalpha(static_cast<unsigned char>(*q)) || *q == '_'))
                ++q;
            if (q != last && *q == ')')
                p = q + 1;
        }
        value = std::copysign(std::numeric_limits<T>::quiet_NaN(), negative ? T(-1) : T(1));
        return {p, std::errc()};
    }
    bool anyDigit = false, nonZero = false;
    for (; p != last && Digit(*p); ++p) {
        anyDigit = true;
        nonZero |= *p != '0';
    }
    if (p != last && *p == '.')
        for (++p; p != last && Digit(*p); ++p) {
            anyDigit = true;
            nonZero |= *p != '0';
        }
    if (!anyDigit)
        return {first, std::errc::invalid_argument};
    // An exponent counts only with digits: "1e+" reads as 1 and stops at the 'e'.
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-'))
            ++q;
        if (q != last && Digit(*q)) {
            while (q != last && Digit(*q))
                ++q;
            p = q;
        }
    }
    // strtod wants a terminated string; the text is short but for pathological input.
    char small[64];
    std::string large;
    const auto size = std::size_t(p - first);
    const char* text = small;
    if (size < sizeof small) {
        std::memcpy(small, first, size);
        small[size] = 0;
    } else {
        large.assign(first, p);
        text = large.c_str();
    }
    const T result = Parse<T>(text);
    if (std::isinf(result) || (result == 0 && nonZero))
        return {p, std::errc::result_out_of_range};
    value = result;
    return {p, std::errc()};
}

} // namespace

std::to_chars_result ToChars(char* first, char* last, double value) {
    return Convert(first, last, value, Notation::Shortest);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
    return Convert(first, last, value, Notation::Shortest);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format) {
    return Convert(first, last, value, FormatOf(format));
}
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format) {
    return Convert(first, last, value, FormatOf(format));
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return Read(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return Read(first, last, value);
}

} // namespace engine
