#pragma once

#include <cstddef>
#include <string>

namespace engine::nrbf {

// Why a stream was rejected: the byte offset where the fault was found, the record being
// read there (by its MS-NRBF name) and what was wrong.
struct Error {
    std::size_t offset = 0;
    std::string record;
    std::string message;

    // "offset 283 (0x11B), BinaryArray: ..."
    std::string ToString() const;
};

} // namespace engine::nrbf
