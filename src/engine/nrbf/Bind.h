#pragma once

#include "engine/nrbf/Error.h"
#include "engine/nrbf/Graph.h"

#include <span>
#include <string_view>

// Helpers for mapping decoded objects onto the caller's known classes: members are found
// by name and must have the expected declared and actual types. Nothing here creates
// anything the stream names; the caller decides which class it expects where.
namespace engine::nrbf {

enum class Expect : std::uint8_t {
    Boolean,
    Int32,
    Double,
    String,    // a string or null
    Reference, // an object (class instance or array) or null
};

struct MemberSpec {
    std::string_view name;
    Expect expect;
    // For Reference: the class name a typed member must declare ("Velmo.Data.SlotData[]").
    std::string_view typeName = {};
};

// The object a value names must be a class instance of `className`. `where` is the value
// (for its offset); false with an error otherwise.
bool ExpectClass(const Graph& g, const Object* obj, std::string_view className, const Value& where,
                 Error* error);

// Matches the members of class instance `obj` against `specs`: every spec'd member once,
// and no other. out[i] receives the value of specs[i].
bool BindMembers(const Graph& g, const Object& obj, std::span<const MemberSpec> specs,
                 std::span<const Value*> out, Error* error);

} // namespace engine::nrbf
