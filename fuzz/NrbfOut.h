/*
 * Calls append to one byte vector and return the writer, so a record is written as one chain in
 * stream order.
 */
#pragma once

// The little-endian writer the stream generators of the fuzzers and tests share.
#include <cstdint>
#include <string_view>
#include <vector>

namespace nrbfgrammar {

class Out {
public:
    std::vector<std::uint8_t> b;
    Out& U8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Out& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // At most 8 bytes: a shift by 64 or more is undefined.
    Out& Raw(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    Out& Str(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        // Length prefix, seven bits at a time, lowest first; the high bit means more follow, so
        // 200 gives C8 01.
        while (n >= 0x80) {
            b.push_back(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        b.push_back(static_cast<std::uint8_t>(n));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
};

} // namespace nrbfgrammar
