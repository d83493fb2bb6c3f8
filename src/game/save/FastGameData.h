#pragma once

#include "game/save/GameData.h"

#include <cstdint>
#include <span>

namespace save {

// Reads a progress record laid out the way our writer and the reference writer lay it out
// (one library, the GameData class record with its members in file order, the slot array
// with elements referring to the slot objects that follow it in element order, strings
// defined before any reference to them), in one pass and without building a graph.
//
// True: `out` holds exactly the record the general reader gives for these bytes. False:
// the bytes are damaged or laid out in some other way the general reader may still
// accept; `out` is then unspecified, and the caller runs the general reader, which
// decides and says what is wrong.
bool DecodeGameDataFast(std::span<const std::uint8_t> bytes, Velmo::Data::GameData& out);

} // namespace save
