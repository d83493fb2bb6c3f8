/*
 * Encodes a stream of records straight into a byte vector, advancing a write position through
 * Room, which calls Grow when space runs out. Each record goes out as its method is called, so the
 * caller must issue Header first, member values in member order right after BeginClass, and End
 * last. Ids for objects, libraries and strings all come from one counter in Lookup, so the order
 * of calls also decides the numbering.
 */
#include "engine/nrbf/Writer.h"

#include <algorithm>
#include <cstring>

namespace engine::nrbf {

// Taking at least the full capacity lets a reused buffer skip reallocation, and doubling keeps
// repeated growth cheap. Pointers from earlier Room calls may dangle afterwards.
void Writer::Grow(std::size_t n) {
    out_.resize(std::max({out_.capacity(), 2 * out_.size(), pos_ + n + 256}));
}

void Writer::I32(std::int32_t v) {
    std::memcpy(Room(4), &v, 4);
}

void Writer::Str(std::string_view s) {
    // Reserves 5 bytes for the longest prefix: 3 bytes of text take 8, and with a 1-byte prefix
    // the last 4 are returned.
    std::uint8_t* p = Room(5 + s.size());
    const std::size_t used = PutLengthPrefix(p, static_cast<std::uint32_t>(s.size()));
    std::memcpy(p + used, s.data(), s.size());
    pos_ -= 5 - used; // give back the unused prefix room
}

void Writer::Header(std::int32_t rootId, std::int32_t headerId) {
    U8(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    I32(rootId);
    I32(headerId);
    I32(1);
    I32(0);
}

// Zero asks for a new id. With counter and previous id both 5, looking up 5 again changes nothing,
// but looking up 3 moves the counter to 6, so the next new id is 7.
std::int32_t Writer::Lookup(std::int32_t knownId) {
    if (knownId != 0 && knownId == previous_)
        return knownId;
    ++counter_;
    previous_ = knownId != 0 ? knownId : counter_;
    return previous_;
}

std::int32_t Writer::NewObjectId() {
    return Lookup(0);
}

std::int32_t Writer::Library(std::string_view name) {
    const std::int32_t id = Lookup(0);
    U8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    I32(id);
    Str(name);
    return id;
}

void Writer::BeginClass(std::int32_t objectId, const ClassDef& cls, std::int32_t libraryId) {
    for (const auto& [def, metaId] : classes_) {
        if (def == &cls) {
            U8(static_cast<std::uint8_t>(RecordType::ClassWithId));
            I32(objectId);
            I32(metaId);
            return;
        }
    }
    // The first object's id doubles as the metadata id that later ClassWithId records of this
    // class point back to.
    classes_.emplace_back(&cls, objectId);
    U8(static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
    I32(objectId);
    Str(cls.name);
    I32(static_cast<std::int32_t>(cls.members.size()));
    for (const MemberDef& m : cls.members)
        Str(m.name);
    for (const MemberDef& m : cls.members)
        U8(static_cast<std::uint8_t>(m.type));
    for (const MemberDef& m : cls.members) {
        if (m.type == BinaryType::Primitive || m.type == BinaryType::PrimitiveArray) {
            U8(static_cast<std::uint8_t>(m.primitive));
        } else if (m.type == BinaryType::SystemClass) {
            Str(m.className);
        } else if (m.type == BinaryType::Class) {
            Str(m.className);
            I32(libraryId);
        }
    }
    I32(libraryId);
}

void Writer::Int32(std::int32_t v) {
    I32(v);
}

void Writer::Double(double v) {
    std::memcpy(Room(8), &v, 8);
}

void Writer::Boolean(bool v) {
    U8(v ? 1 : 0);
}

void Writer::Reference(std::int32_t id) {
    U8(static_cast<std::uint8_t>(RecordType::MemberReference));
    I32(id);
}

void Writer::Null() {
    U8(static_cast<std::uint8_t>(RecordType::ObjectNull));
}

void Writer::String(std::string_view s) {
    const std::int32_t* known = nullptr;
    if (stringIndex_.empty()) {
        for (const auto& [value, id] : strings_)
            if (value == s) {
                known = &id;
                break;
            }
    } else if (auto it = stringIndex_.find(s); it != stringIndex_.end()) {
        known = &it->second;
    }
    if (known) {
        const std::int32_t id = *known;
        // Called only for its effect on the counter and previous id; without it the ids that
        // follow would shift.
        Lookup(id);
        Reference(id);
        return;
    }
    const std::int32_t id = Lookup(0);
    constexpr std::size_t kFlatLimit = 32;
    if (!stringIndex_.empty()) {
        stringIndex_.emplace(s, id);
    } else if (strings_.size() < kFlatLimit) {
        strings_.emplace_back(s, id);
    } else {
        // The 33rd distinct string copies the list into the map, which, no longer empty, then
        // takes over all lookups.
        stringIndex_.insert(strings_.begin(), strings_.end());
        stringIndex_.emplace(s, id);
    }
    U8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
    I32(id);
    Str(s);
}

void Writer::BeginClassArray(std::int32_t objectId, std::string_view elementClass, std::int32_t libraryId,
                             std::int32_t length) {
    U8(static_cast<std::uint8_t>(RecordType::BinaryArray));
    I32(objectId);
    U8(static_cast<std::uint8_t>(BinaryArrayType::Single));
    I32(1);
    I32(length);
    U8(static_cast<std::uint8_t>(BinaryType::Class));
    Str(elementClass);
    I32(libraryId);
}

void Writer::NullRun(std::int32_t count) {
    if (count <= 0)
        return;
    if (count == 1) {
        Null();
    } else if (count < 256) {
        U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
        // 255 is the largest count that fits this byte.
        U8(static_cast<std::uint8_t>(count));
    } else {
        U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
        I32(count);
    }
}

void Writer::End() {
    U8(static_cast<std::uint8_t>(RecordType::MessageEnd));
    // Drops the scratch bytes that Grow added past the write position.
    out_.resize(pos_);
}

} // namespace engine::nrbf
