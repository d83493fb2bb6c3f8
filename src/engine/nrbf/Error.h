#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// Fills `e` when the caller asked for one; false, for the early returns of the readers.
bool Fail(Error* e, std::size_t at, std::string_view record, std::string message);

} // namespace engine::nrbf
