#pragma once

#include "engine/nrbf/Records.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::nrbf {

// A member as a class record describes it. `className` is the ClassTypeInfo name of a
// Class member (its library is the class's own).
struct MemberDef {
    std::string_view name;
    BinaryType type = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::None;
    std::string_view className;
};

struct ClassDef {
    std::string_view name;
    std::span<const MemberDef> members;
};

// Appends the records of one stream to a byte buffer, in the caller's order. The writer
// knows record layouts, not classes: the caller walks its objects and emits each one.
//
// Object ids follow the numbering of the reference BinaryFormatter, so a stream of the
// same objects comes out byte for byte the same: every lookup of a reference-type value
// (new object, new or repeated string, library) advances one counter, except a lookup of
// the very value looked up just before.
class Writer {
public:
    // Appends to `out`, whose capacity is reused across streams. `out` holds the stream
    // once End() has been called (or the writer is gone).
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out), pos_(out.size()) {}
    ~Writer() { out_.resize(pos_); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Header(std::int32_t rootId = 1, std::int32_t headerId = -1);
    // Id of a new object (the root first, so it gets 1).
    std::int32_t NewObjectId();
    // Writes a BinaryLibrary record and returns its id.
    std::int32_t Library(std::string_view name);

    // ClassWithMembersAndTypes the first time `cls` is written (by address), ClassWithId
    // after. Member values follow, in member order.
    void BeginClass(std::int32_t objectId, const ClassDef& cls, std::int32_t libraryId);

    // Inline primitive member values.
    void Int32(std::int32_t v);
    void Double(double v);
    void Boolean(bool v);

    void Reference(std::int32_t id); // MemberReference
    void Null();                     // ObjectNull
    // A string value: BinaryObjectString the first time a value occurs, MemberReference to
    // that record after. The text must stay alive until the stream is complete.
    void String(std::string_view s);

    // BinaryArray, single, rank 1, elements of class `elementClass` (in `libraryId`).
    void BeginClassArray(std::int32_t objectId, std::string_view elementClass, std::int32_t libraryId,
                         std::int32_t length);
    // `count` null elements: ObjectNull, ObjectNullMultiple256 or ObjectNullMultiple.
    void NullRun(std::int32_t count);

    void End(); // MessageEnd

private:
    std::int32_t Lookup(std::int32_t knownId);
    // Room for n more bytes at the write position, which moves past them.
    std::uint8_t* Room(std::size_t n) {
        if (out_.size() - pos_ < n)
            Grow(n);
        std::uint8_t* p = out_.data() + pos_;
        pos_ += n;
        return p;
    }
    void Grow(std::size_t n);
    void U8(std::uint8_t v) { *Room(1) = v; }
    void I32(std::int32_t v);
    void Str(std::string_view s);

    std::vector<std::uint8_t>& out_;
    std::size_t pos_; // bytes past it in out_ are scratch until End()
    std::int32_t counter_ = 0;
    std::int32_t previous_ = 0; // id of the last lookup
    std::vector<std::pair<const ClassDef*, std::int32_t>> classes_;
    // Strings written so far: a flat list while short (a save has a dozen), a hash map
    // once long, so that many distinct strings stay linear.
    std::vector<std::pair<std::string_view, std::int32_t>> strings_;
    std::unordered_map<std::string_view, std::int32_t> stringIndex_;
};

} // namespace engine::nrbf
