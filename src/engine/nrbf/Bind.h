#pragma once

#include "engine/nrbf/Error.h"
#include "engine/nrbf/Graph.h"

#include <array>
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

// Remembers how the last class bound maps onto the specs, so that the many objects of one
// class (the slots of a save) are matched by name only once.
struct BindCache {
    std::uint32_t classIndex = 0xFFFFFFFF;
    std::array<std::uint8_t, 16> specOf{}; // member i -> spec index
};

// Whether a value has the kind a spec expects (its declared type aside).
inline bool ValueFits(const Graph& g, const Value& v, Expect expect) {
    switch (expect) {
    case Expect::Boolean:
        return v.kind == Value::Kind::Primitive && v.primitive == PrimitiveType::Boolean;
    case Expect::Int32:
        return v.kind == Value::Kind::Primitive && v.primitive == PrimitiveType::Int32;
    case Expect::Double:
        return v.kind == Value::Kind::Primitive && v.primitive == PrimitiveType::Double;
    case Expect::String:
        return v.kind == Value::Kind::Null ||
               (v.kind == Value::Kind::Object && g.objects[v.object].kind == Object::Kind::String);
    case Expect::Reference:
        return v.kind == Value::Kind::Null ||
               (v.kind == Value::Kind::Object && g.objects[v.object].kind != Object::Kind::String);
    }
    return false;
}

bool BindObjectSlow(const Graph& g, const Value& where, std::string_view className,
                    std::span<const MemberSpec> specs, std::span<const Value*> out, BindCache& cache,
                    Error* error);

// ExpectClass + BindMembers for the object `where` names, using (and filling) `cache`.
inline bool BindObject(const Graph& g, const Value& where, std::string_view className,
                       std::span<const MemberSpec> specs, std::span<const Value*> out, BindCache& cache,
                       Error* error) {
    const Object* obj = g.Deref(where);
    if (obj && obj->kind == Object::Kind::Class && obj->info == cache.classIndex) {
        // The class was matched before: names and declared types hold; check the values.
        const Value* values = g.values.data() + obj->firstValue;
        bool fits = true;
        for (std::uint32_t i = 0; i < obj->valueCount; ++i) {
            const std::size_t k = cache.specOf[i];
            fits = fits && ValueFits(g, values[i], specs[k].expect);
            out[k] = &values[i];
        }
        if (fits)
            return true;
    }
    return BindObjectSlow(g, where, className, specs, out, cache, error);
}

// The object a value names must be a class instance of `className`. `where` is the value
// (for its offset); false with an error otherwise.
bool ExpectClass(const Graph& g, const Object* obj, std::string_view className, const Value& where,
                 Error* error);

// Matches the members of class instance `obj` against `specs`: every spec'd member once,
// and no other. out[i] receives the value of specs[i].
bool BindMembers(const Graph& g, const Object& obj, std::span<const MemberSpec> specs,
                 std::span<const Value*> out, Error* error);

} // namespace engine::nrbf
