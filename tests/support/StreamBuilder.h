#pragma once

#include "NrbfOut.h"
#include "engine/core/CharConv.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Hand-assembles MS-NRBF bytes, for streams our writer never makes; the bytes are written
// by the fuzzers' stream writer, not by the game's.
struct StreamBuilder : nrbfgrammar::Out {
    StreamBuilder& u8(std::uint8_t v) {
        U8(v);
        return *this;
    }
    StreamBuilder& i32(std::int32_t v) {
        I32(v);
        return *this;
    }
    StreamBuilder& f64(double v) {
        Raw(engine::BitCast<std::uint64_t>(v), 8);
        return *this;
    }
    StreamBuilder& raw(const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            b.push_back(static_cast<const std::uint8_t*>(p)[i]);
        return *this;
    }
    StreamBuilder& str(std::string_view s) {
        Str(s);
        return *this;
    }
    StreamBuilder& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    StreamBuilder& library(std::int32_t id, std::string_view name = "Lib") {
        return u8(12).i32(id).str(name);
    }
    StreamBuilder& end() { return u8(11); }
    std::size_t size() const { return b.size(); }
};
