#pragma once

// Progress files of 1 MiB built to cost their reader far more than their size, for the
// reliability tests that refuse them and the benchmark that measures what they cost.
#include "support/StreamBuilder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace hostile {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A stream's start: a library and an untyped class "C" of `members` unnamed members, whose
// object (id 1) is the root. Its member values follow.
inline StreamBuilder ClassOf(std::int32_t members) {
    StreamBuilder s;
    s.header(1).library(2).u8(3).i32(1).str("C").i32(members);
    for (std::int32_t i = 0; i < members; ++i)
        s.str("");
    s.i32(2);
    return s;
}

// The bytes, padded with zeros to `size`.
inline std::string Padded(const StreamBuilder& s, std::size_t size = kMiB) {
    std::string out(s.b.begin(), s.b.end());
    out.resize(size, '\0');
    return out;
}

// Each object's first member another object of the class, forty deep: a reader that reserves
// an object's value slots before their bytes are seen reserves them forty times over.
inline std::string NestedReservations() {
    StreamBuilder s = ClassOf(450000);
    for (std::int32_t k = 0; k < 40; ++k)
        s.u8(1).i32(k + 2).i32(1);
    return Padded(s);
}

// One class of a third of a million members: tens of MiB of member tables.
inline std::string MemberTables() {
    return Padded(ClassOf(340000));
}

} // namespace hostile
