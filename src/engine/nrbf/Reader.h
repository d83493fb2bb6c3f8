#pragma once

#include "engine/nrbf/Error.h"
#include "engine/nrbf/Graph.h"

#include <cstdint>
#include <span>

namespace engine::nrbf {

struct Limits {
    // Records nested inside member values (an inline object inside an inline object ...).
    std::uint32_t maxDepth = 32;
    // Longest array accepted; null runs let a few bytes stand for many elements, so the
    // length of an array is bounded here rather than by the bytes left.
    std::uint32_t maxArrayLength = 1u << 16;
    // Bytes of decoded tables (values, objects, members) per byte of input, beyond a small
    // floor. A value takes at least one byte of the stream and its slot a few dozen bytes of
    // tables, so a well-formed stream stays far below the default.
    std::uint32_t tableBytesPerInputByte = 64;
};

// Decodes one complete stream: header, records, MessageEnd and nothing after it.
// Every count is checked against the bytes left before anything is stored, the stream is
// walked without recursion, and references are resolved once the whole graph is read.
// On failure returns false, fills `error` when given, and leaves `graph` unspecified.
bool Read(std::span<const std::uint8_t> bytes, Graph& graph, Error* error = nullptr,
          const Limits& limits = {});

// Clears a graph kept for reuse, keeping its capacity unless a large stream grew it.
void TrimGraph(Graph& g);

} // namespace engine::nrbf
