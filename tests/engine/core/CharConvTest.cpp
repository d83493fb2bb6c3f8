/*
 * Checks the engine's number-to-text and text-to-number conversions, ToChars and FromChars, for
 * double and float, along with the BitCast helper that compares and builds values by their bits.
 * Tables of fixed cases pin down the exact text written, the characters consumed and the error
 * codes. Random bit patterns then go out to text and back. Where the standard library offers the
 * same overloads, its output becomes the reference, and the double and read tables are run through
 * it again. Writing goes through one helper, Text, in most tests, so a fault there shows up in
 * several of them.
 */
#include "engine/core/CharConv.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

using engine::FromChars;
using engine::ToChars;

namespace {

// Shortest stands for the overload without a format argument, which picks the notation by length,
// with a tie going to fixed: 0.001 stays "0.001" because "1e-03" is also five characters, while
// 0.0001 becomes "1e-04", one character shorter than "0.0001".
enum class Fmt { Shortest, Fixed, Scientific };

template <class T> std::string Text(T v, Fmt f) {
    // Fixed notation sets the size needed: the smallest doubles take a sign, "0." and up to 324
    // decimals, about 327 characters, and DBL_MAX takes 309 digits.
    char buf[512];
    const auto r = f == Fmt::Shortest
                       ? ToChars(buf, buf + sizeof buf, v)
                       : ToChars(buf, buf + sizeof buf, v,
                                 f == Fmt::Fixed ? std::chars_format::fixed : std::chars_format::scientific);
    EXPECT_EQ(r.ec, std::errc());
    // ToChars reports the end of the text through r.ptr, so the length comes from there and not
    // from a terminating zero.
    return std::string(buf, r.ptr);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct DoubleCase {
    double value;
    Fmt format;
    const char* text;
};

// What the standard's shortest round trip writes; the cases where a careless one differs:
// the fixed/scientific choice, whole numbers past 2^53, subnormals, signed zero and NaN,
// and powers of two, whose lower neighbour is twice as near.
const DoubleCase kDoubles[] = {
    {0.1, Fmt::Shortest, "0.1"},
    {2.5, Fmt::Shortest, "2.5"},
    {1.0 / 3, Fmt::Shortest, "0.3333333333333333"},
    {123456, Fmt::Shortest, "123456"},
    {0.0001, Fmt::Shortest, "1e-04"},
    {0.001, Fmt::Shortest, "0.001"},
    {0.00001, Fmt::Shortest, "1e-05"},
    {1e15, Fmt::Shortest, "1e+15"},
    {1e23, Fmt::Shortest, "1e+23"},
    {1.2345678901234568e20, Fmt::Shortest, "123456789012345683968"},
    {36028797018963968.0, Fmt::Shortest, "36028797018963968"},
    {5e-324, Fmt::Shortest, "5e-324"},
    {DBL_MIN, Fmt::Shortest, "2.2250738585072014e-308"},
    {DBL_MAX, Fmt::Shortest, "1.7976931348623157e+308"},
    {9007199254740993.0, Fmt::Shortest, "9007199254740992"},
    {0x1p-1021, Fmt::Shortest, "4.450147717014403e-308"},
    {0x1p-44, Fmt::Shortest, "5.684341886080802e-14"},
    {-0.0, Fmt::Shortest, "-0"},
    {0.0, Fmt::Shortest, "0"},
    {-1.5, Fmt::Shortest, "-1.5"},
    {kInf, Fmt::Shortest, "inf"},
    {-kInf, Fmt::Shortest, "-inf"},
    {kNaN, Fmt::Shortest, "nan"},
    {-kNaN, Fmt::Shortest, "-nan"},
    {0.1, Fmt::Fixed, "0.1"},
    {1e-7, Fmt::Fixed, "0.0000001"},
    {1e22, Fmt::Fixed, "10000000000000000000000"},
    {1e23, Fmt::Fixed, "99999999999999991611392"},
    {123456.789, Fmt::Fixed, "123456.789"},
    {999999999999999.9, Fmt::Fixed, "999999999999999.9"},
    {-0.0, Fmt::Fixed, "-0"},
    {0.1, Fmt::Scientific, "1e-01"},
    {1e15, Fmt::Scientific, "1e+15"},
    {123456, Fmt::Scientific, "1.23456e+05"},
    {1e300, Fmt::Scientific, "1e+300"},
    {5e-324, Fmt::Scientific, "5e-324"},
    {0.0, Fmt::Scientific, "0e+00"},
    {-0.0, Fmt::Scientific, "-0e+00"},
};

// Floats need their own table because the shortest digits depend on the type: 0.1f is "0.1" as a
// float, but the same value widened to double needs "0.10000000149011612".
struct FloatCase {
    float value;
    Fmt format;
    const char* text;
};

// 16777217 is 2^24 + 1, which a float cannot hold, so the literal itself is already 16777216.
// FLT_MAX in fixed form shows that whole numbers are written with their exact digits, not padded
// with zeros after the shortest ones.
const FloatCase kFloats[] = {
    {3.1f, Fmt::Shortest, "3.1"},
    {0.1f, Fmt::Shortest, "0.1"},
    {1e10f, Fmt::Shortest, "1e+10"},
    {16777217.f, Fmt::Shortest, "16777216"},
    {1e-45f, Fmt::Shortest, "1e-45"},
    {FLT_MIN, Fmt::Shortest, "1.1754944e-38"},
    {FLT_MAX, Fmt::Shortest, "3.4028235e+38"},
    {0x1p-126f * 2, Fmt::Shortest, "2.3509887e-38"},
    {-0.f, Fmt::Shortest, "-0"},
    {1e10f, Fmt::Fixed, "10000000000"},
    {FLT_MAX, Fmt::Fixed, "340282346638528859811704183484516925440"},
    {1e-45f, Fmt::Fixed, "0.000000000000000000000000000000000000000000001"},
    {3.1f, Fmt::Scientific, "3.1e+00"},
};

TEST(ToChars, WritesTheStandardShortestText) {
    // Comparing text rather than values lets the signed zeros and NaNs be checked, since -0.0 ==
    // 0.0 and NaN equals nothing.
    for (const auto& c : kDoubles)
        EXPECT_EQ(Text(c.value, c.format), c.text) << "double " << c.text;
    for (const auto& c : kFloats)
        EXPECT_EQ(Text(c.value, c.format), c.text) << "float " << c.text;
}

TEST(ToChars, ReportsATooSmallBuffer) {
    char buf[4];
    // Each value's shortest text is longer than four characters: "12345" and "0.125" take five,
    // "1e-300" and "-1e-04" six.
    for (double v : {12345.0, 0.125, 1e-300, -0.0001}) {
        const auto r = ToChars(buf, buf + sizeof buf, v);
        EXPECT_EQ(r.ec, std::errc::value_too_large) << v;
        EXPECT_EQ(r.ptr, buf + sizeof buf);
    }
    // Exactly enough room.
    const auto r = ToChars(buf, buf + sizeof buf, 0.25);
    // "0.25" fills all four bytes, so success here also shows that no room is demanded for a
    // terminator.
    EXPECT_EQ(r.ec, std::errc());
    EXPECT_EQ(std::string(buf, r.ptr), "0.25");
}

struct ReadCase {
    const char* text;
    std::errc ec;
    // Counts the longest valid prefix, so "1e+" uses 1 and leaves the unfinished exponent unread.
    // An out-of-range number still counts in full ("1e400" uses 5), while invalid text uses 0.
    int used;     // characters read
    double value; // when ec is success (NaN: any NaN of the text's sign)
};

// The syntax of the general format and its range rules, as std::from_chars reads them.
const ReadCase kReads[] = {
    {"2.5", std::errc(), 3, 2.5},
    {"-1", std::errc(), 2, -1},
    {"00012.5e-1x", std::errc(), 10, 1.25},
    {".5", std::errc(), 2, 0.5},
    {"1.", std::errc(), 2, 1},
    {"1e", std::errc(), 1, 1},
    {"1e+", std::errc(), 1, 1},
    {"1E3", std::errc(), 3, 1000},
    {"0x1p3", std::errc(), 1, 0},
    {"inf", std::errc(), 3, kInf},
    {"infx", std::errc(), 3, kInf},
    {"-Infinity", std::errc(), 9, -kInf},
    {"nan", std::errc(), 3, kNaN},
    {"nan(123)", std::errc(), 8, kNaN},
    {"nan(", std::errc(), 3, kNaN},
    {"-nan", std::errc(), 4, -kNaN},
    {"1e-320", std::errc(), 6, 1e-320},
    {"1e400", std::errc::result_out_of_range, 5, 0},
    {"1e-400", std::errc::result_out_of_range, 6, 0},
    {"0e-400", std::errc(), 6, 0},
    {"+1", std::errc::invalid_argument, 0, 0},
    {" 1", std::errc::invalid_argument, 0, 0},
    {".", std::errc::invalid_argument, 0, 0},
    {"-", std::errc::invalid_argument, 0, 0},
    {"", std::errc::invalid_argument, 0, 0},
    {"e5", std::errc::invalid_argument, 0, 0},
};

TEST(FromChars, ReadsTheGeneralFormat) {
    for (const auto& c : kReads) {
        const std::string text = c.text;
        // No row expects -7, so finding it afterwards means the read did not store anything.
        double v = -7;
        const auto r = FromChars(text.data(), text.data() + text.size(), v);
        EXPECT_EQ(r.ec, c.ec) << text;
        EXPECT_EQ(r.ptr - text.data(), c.used) << text;
        if (c.ec != std::errc()) {
            EXPECT_EQ(v, -7) << text << ": a failed read leaves the value alone";
        } else if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(v) && std::signbit(v) == std::signbit(c.value)) << text;
        } else {
            EXPECT_EQ(v, c.value) << text;
        }
    }
}

// The limits apply after rounding to float. 3.4028236e38 lies past the midpoint between FLT_MAX
// and 2^128 (about 3.40282357e38), so it overflows. 1e-45 is more than half of 2^-149 (about
// 1.4e-45) and rounds up to it, while 1e-46 would round to zero and is refused. 1e40 would fit a
// double, but not a float.
TEST(FromChars, FloatRangeIsTheFloats) {
    const struct {
        const char* text;
        std::errc ec;
        float value;
    } cases[] = {
        {"3.4028235e38", std::errc(), FLT_MAX},      {"3.4028236e38", std::errc::result_out_of_range, 0},
        {"1e-45", std::errc(), 0x1p-149f},           {"1e-46", std::errc::result_out_of_range, 0},
        {"1e40", std::errc::result_out_of_range, 0}, {"0.1", std::errc(), 0.1f},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        float v = -7;
        const auto r = FromChars(text.data(), text.data() + text.size(), v);
        EXPECT_EQ(r.ec, c.ec) << text;
        EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
        EXPECT_EQ(v, c.ec == std::errc() ? c.value : -7.f) << text;
    }
}

// Every text written reads back as the value, through the long digit strings too.
TEST(CharConv, RoundTripsRandomValues) {
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const double d = engine::BitCast<double>(rng());
        const float f = engine::BitCast<float>(static_cast<std::uint32_t>(rng()));
        // NaN is left out because its text does not carry the payload bits compared below. Either
        // value being infinite or NaN drops the pair, about one in 230.
        if (!std::isfinite(d) || !std::isfinite(f))
            continue;
        for (Fmt fmt : {Fmt::Shortest, Fmt::Fixed, Fmt::Scientific}) {
            const std::string dt = Text(d, fmt), ft = Text(f, fmt);
            double dr = 0;
            float fr = 0;
            ASSERT_EQ(FromChars(dt.data(), dt.data() + dt.size(), dr).ec, std::errc()) << dt;
            ASSERT_EQ(FromChars(ft.data(), ft.data() + ft.size(), fr).ec, std::errc()) << ft;
            // Comparing bits also catches a lost sign on zero, which == would accept.
            ASSERT_EQ(engine::BitCast<std::uint64_t>(dr), engine::BitCast<std::uint64_t>(d)) << dt;
            ASSERT_EQ(engine::BitCast<std::uint32_t>(fr), engine::BitCast<std::uint32_t>(f)) << ft;
        }
    }
}

// Where the standard library has the floating-point overloads, the replacement must agree
// with it character for character: powers of two and their neighbours, and random bits.
#if defined(__cpp_lib_to_chars)
template <class T> void ExpectSameAsStandard(T v) {
    // A failed ASSERT returns from this helper only; the calling loop carries on with its next
    // value.
    for (Fmt fmt : {Fmt::Shortest, Fmt::Fixed, Fmt::Scientific}) {
        char buf[512];
        const auto r =
            fmt == Fmt::Shortest
                ? std::to_chars(buf, buf + sizeof buf, v)
                : std::to_chars(buf, buf + sizeof buf, v,
                                fmt == Fmt::Fixed ? std::chars_format::fixed : std::chars_format::scientific);
        const std::string standard(buf, r.ptr);
        ASSERT_EQ(Text(v, fmt), standard) << "format " << int(fmt);
        T ours = 0, theirs = 0;
        const auto a = FromChars(standard.data(), standard.data() + standard.size(), ours);
        const auto b = std::from_chars(standard.data(), standard.data() + standard.size(), theirs);
        ASSERT_EQ(a.ec, b.ec) << standard;
        ASSERT_EQ(a.ptr, b.ptr) << standard;
        // Bytes are compared so that the NaNs from kDoubles must match too, sign and payload
        // included.
        ASSERT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << standard;
    }
}

TEST(CharConv, MatchesTheStandardLibrary) {
    // The range runs from 2^-1074, the smallest subnormal, whose lower neighbour is 0, to 2^1023,
    // the largest power of two a double holds.
    for (int e = -1074; e <= 1023; ++e)
        for (double v : {std::ldexp(1.0, e), std::nextafter(std::ldexp(1.0, e), 0.0),
                         std::nextafter(std::ldexp(1.0, e), kInf)})
            ExpectSameAsStandard(v);
    // The upward direction is FLT_MAX, not kInf, because a double argument would make nextafter
    // work in double and return a neighbour that is not a float.
    for (int e = -149; e <= 127; ++e)
        for (float v : {std::ldexp(1.f, e), std::nextafter(std::ldexp(1.f, e), 0.f),
                        std::nextafter(std::ldexp(1.f, e), FLT_MAX)})
            ExpectSameAsStandard(v);
    for (const auto& c : kDoubles)
        ExpectSameAsStandard(c.value);
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        const double d = engine::BitCast<double>(rng());
        const float f = engine::BitCast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isfinite(d))
            ExpectSameAsStandard(d);
        if (std::isfinite(f))
            ExpectSameAsStandard(f);
    }
    // Short decimals, the kind designers and players type.
    for (int i = 0; i < 20000; ++i) {
        ExpectSameAsStandard(double(i) / 1000);
        ExpectSameAsStandard(float(i) / 100);
    }
    for (const auto& c : kReads) {
        const std::string text = c.text;
        double ours = -7, theirs = -7;
        const auto a = FromChars(text.data(), text.data() + text.size(), ours);
        const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
        EXPECT_EQ(a.ec, b.ec) << text;
        EXPECT_EQ(a.ptr, b.ptr) << text;
        // When both reads fail, both values are still -7 and compare equal.
        EXPECT_TRUE(ours == theirs || (std::isnan(ours) && std::isnan(theirs))) << text;
    }
}
#endif

TEST(BitCast, KeepsTheBits) {
    // Being a static_assert, this also requires BitCast to work at compile time.
    static_assert(engine::BitCast<std::uint32_t>(1.f) == 0x3f800000u);
    EXPECT_EQ(engine::BitCast<std::uint64_t>(-0.0), 0x8000000000000000ull);
    EXPECT_EQ(engine::BitCast<double>(0x3ff8000000000000ull), 1.5);
}

} // namespace
