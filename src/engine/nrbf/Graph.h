#pragma once

#include "engine/nrbf/Records.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// A decoded MS-NRBF object graph as plain tables. Nothing in it is bound to a C++ type:
// classes are names and member descriptions, values are tagged data. Strings and names
// are views into the decoded bytes, which must outlive the graph.
namespace engine::nrbf {

struct TypeInfo {
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None; // Primitive, PrimitiveArray
    std::string_view className;                    // SystemClass, Class
    std::int32_t libraryId = 0;                    // Class
    bool known = true;                             // false for members of ClassWithMembers
};

struct Member {
    std::string_view name;
    TypeInfo type;
};

struct ClassInfo {
    std::string_view name;
    std::int32_t libraryId = 0; // 0 for system classes
    std::uint32_t firstMember = 0;
    std::uint32_t memberCount = 0;
};

struct Value {
    enum class Kind : std::uint8_t {
        Null,
        NullRun,   // `count` nulls in a row (arrays only)
        Primitive, // `primitive` with `integer` or `real`
        Object,    // `object` indexes Graph::objects (inline records and resolved references)
    };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    bool isReference = false; // written as MemberReference (to `refId`)
    std::int32_t refId = 0;
    std::uint32_t count = 0;
    std::uint32_t object = 0;
    std::uint32_t offset = 0; // where the value starts in the stream
    union {
        // Boolean, Byte, SByte, Int*, UInt* (bit pattern), Char (code point), TimeSpan,
        // DateTime; Decimal: see Graph::DecimalText.
        std::int64_t integer = 0;
        double real; // Double, Single
    };
};

struct Object {
    enum class Kind : std::uint8_t { Class, Array, String };
    Kind kind = Kind::Class;
    RecordType record = RecordType::ClassWithMembersAndTypes;
    std::int32_t id = 0;
    std::uint32_t offset = 0;     // where its record starts
    std::uint32_t info = 0;       // Class: index in Graph::classes; Array: in Graph::elements
    std::uint32_t length = 0;     // Array: declared length
    std::uint32_t firstValue = 0; // Class: member values in member order; Array: elements, null runs folded
    std::uint32_t valueCount = 0;
    std::string_view text; // String
};

struct Library {
    std::int32_t id = 0;
    std::string_view name;
    std::size_t offset = 0;
};

struct Graph {
    std::int32_t rootId = 0;
    std::int32_t headerId = 0;
    std::vector<Library> libraries;
    std::vector<ClassInfo> classes;
    std::vector<Member> members;
    std::vector<Object> objects;
    std::vector<Value> values;
    std::vector<TypeInfo> elements; // element types of arrays

    void Clear();

    // The decoded bytes; strings and names are views into them.
    std::span<const std::uint8_t> input;
    // A Decimal value's text form.
    std::string_view DecimalText(const Value& v) const {
        const auto at = static_cast<std::size_t>(static_cast<std::uint64_t>(v.integer) >> 32);
        const auto len = static_cast<std::size_t>(v.integer & 0xFFFFFFFF);
        return {reinterpret_cast<const char*>(input.data()) + at, len};
    }

    // Null when no object has this id.
    const Object* Find(std::int32_t id) const;
    const Object* Root() const { return Find(rootId); }
    // The object a value stands for; null for null values and primitives.
    const Object* Deref(const Value& v) const {
        return v.kind == Value::Kind::Object ? &objects[v.object] : nullptr;
    }
    const ClassInfo& ClassOf(const Object& o) const { return classes[o.info]; }
    const TypeInfo& ElementOf(const Object& o) const { return elements[o.info]; }
    std::span<const Member> MembersOf(const ClassInfo& c) const {
        return std::span<const Member>(members).subspan(c.firstMember, c.memberCount);
    }
    std::span<const Value> ValuesOf(const Object& o) const {
        return std::span<const Value>(values).subspan(o.firstValue, o.valueCount);
    }

    // Id lookup, filled by the reader: a direct table (object index + 1, 0 = none) from
    // denseBase when ids are compact, else (id, object index) sorted by id.
    std::vector<std::uint32_t> dense;
    std::int32_t denseBase = 0;
    std::vector<std::pair<std::int32_t, std::uint32_t>> byId;
};

} // namespace engine::nrbf
