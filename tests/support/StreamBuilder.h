#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// Hand-assembles MS-NRBF bytes, for streams our writer never makes.
struct StreamBuilder {
    std::vector<std::uint8_t> b;

    StreamBuilder& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    StreamBuilder& i32(std::int32_t v) { return raw(&v, 4); }
    StreamBuilder& f64(double v) { return raw(&v, 8); }
    StreamBuilder& raw(const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            b.push_back(static_cast<const std::uint8_t*>(p)[i]);
        return *this;
    }
    StreamBuilder& str(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            b.push_back(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        b.push_back(static_cast<std::uint8_t>(n));
        return raw(s.data(), s.size());
    }
    StreamBuilder& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    StreamBuilder& library(std::int32_t id, std::string_view name = "Lib") {
        return u8(12).i32(id).str(name);
    }
    StreamBuilder& end() { return u8(11); }
    std::size_t size() const { return b.size(); }
};
