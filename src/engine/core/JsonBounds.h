#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A look at JSON text before it is parsed: a parsed document costs tens of bytes per value,
// so how deep it nests and how many values it holds are bounded first, in one pass over the
// bytes that allocates nothing. Text that is not JSON passes; the parser refuses it.
namespace engine::json {

struct Bounds {
    std::size_t maxDepth = 64;               // arrays and objects inside one another
    std::size_t maxValues = std::size_t(-1); // values and keys, counted from the separators
};

// "" when `text` stays within `bounds`, else what it passes ("nested deeper than 64 levels").
std::string Exceeded(std::string_view text, const Bounds& bounds);

} // namespace engine::json
