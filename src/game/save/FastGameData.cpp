#include "game/save/FastGameData.h"

#include "engine/nrbf/Records.h"
#include "engine/nrbf/Utf8.h"
#include "game/save/SaveClasses.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace save {

using namespace engine::nrbf;
using Velmo::Data::GameData;
using Velmo::Data::SlotData;

namespace {

constexpr std::uint8_t Code(RecordType t) {
    return static_cast<std::uint8_t>(t);
}

// A class record's bytes after its object id, as the writer emits them, with the places
// of the library ids (which vary between files) left out of the comparison.
struct ClassBytes {
    std::vector<std::uint8_t> bytes;
    std::array<std::uint32_t, 4> holes{}; // offsets of 4-byte library ids
    std::uint32_t holeCount = 0;
};

void PutStr(std::vector<std::uint8_t>& b, std::string_view s) {
    std::uint8_t prefix[5];
    b.insert(b.end(), prefix, prefix + PutLengthPrefix(prefix, static_cast<std::uint32_t>(s.size())));
    b.insert(b.end(), s.begin(), s.end());
}

void PutHole(ClassBytes& t) {
    t.holes[t.holeCount++] = static_cast<std::uint32_t>(t.bytes.size());
    t.bytes.insert(t.bytes.end(), 4, 0);
}

ClassBytes Layout(const ClassDef& c) {
    ClassBytes t;
    PutStr(t.bytes, c.name);
    const auto count = static_cast<std::uint32_t>(c.members.size());
    for (int i = 0; i < 4; ++i)
        t.bytes.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    for (const MemberDef& m : c.members)
        PutStr(t.bytes, m.name);
    for (const MemberDef& m : c.members)
        t.bytes.push_back(static_cast<std::uint8_t>(m.type));
    for (const MemberDef& m : c.members) {
        if (m.type == BinaryType::Primitive || m.type == BinaryType::PrimitiveArray) {
            t.bytes.push_back(static_cast<std::uint8_t>(m.primitive));
        } else if (m.type == BinaryType::SystemClass) {
            PutStr(t.bytes, m.className);
        } else if (m.type == BinaryType::Class) {
            PutStr(t.bytes, m.className);
            PutHole(t);
        }
    }
    PutHole(t);
    return t;
}

const ClassBytes& GameBytes() {
    static const ClassBytes t = Layout(kGameDef);
    return t;
}

const ClassBytes& SlotBytes() {
    static const ClassBytes t = Layout(kSlotDef);
    return t;
}

// Reads forward; every read checks the bytes left and fails rather than reading past them.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> b) : p_(b.data()), end_(b.data() + b.size()) {}

    std::size_t Left() const { return static_cast<std::size_t>(end_ - p_); }

    bool U8(std::uint8_t& v) {
        if (p_ == end_)
            return false;
        v = *p_++;
        return true;
    }
    bool I32(std::int32_t& v) {
        if (Left() < 4)
            return false;
        std::memcpy(&v, p_, 4);
        p_ += 4;
        return true;
    }
    // The caller has checked that enough bytes are left.
    template <class T> void Take(T& v) {
        std::memcpy(&v, p_, sizeof(T));
        p_ += sizeof(T);
    }
    // One record code, which must be `t`.
    bool Record(RecordType t) {
        if (p_ == end_ || *p_ != Code(t))
            return false;
        ++p_;
        return true;
    }

    // Length prefix and UTF-8 under the reader's own rules.
    bool Str(std::string_view& s) {
        std::uint32_t len = 0;
        if (p_ != end_ && *p_ < 0x80) [[likely]] {
            len = *p_++;
        } else {
            for (int i = 0;; ++i) {
                std::uint8_t b;
                if (!U8(b) || (i == 4 && (b & 0xF8)))
                    return false;
                len |= std::uint32_t(b & 0x7F) << (7 * i);
                if (!(b & 0x80))
                    break;
            }
        }
        if (len > Left())
            return false;
        s = std::string_view(reinterpret_cast<const char*>(p_), len);
        if (!ValidUtf8(s))
            return false;
        p_ += len;
        return true;
    }

    // The class record laid out as `t`, with `lib` in every library id.
    bool Class(const ClassBytes& t, std::int32_t lib) {
        const std::size_t n = t.bytes.size();
        if (Left() < n)
            return false;
        std::size_t from = 0;
        for (std::uint32_t h = 0; h < t.holeCount; ++h) {
            const std::size_t at = t.holes[h];
            std::int32_t id;
            std::memcpy(&id, p_ + at, 4);
            if (id != lib || std::memcmp(p_ + from, t.bytes.data() + from, at - from) != 0)
                return false;
            from = at + 4;
        }
        if (std::memcmp(p_ + from, t.bytes.data() + from, n - from) != 0)
            return false;
        p_ += n;
        return true;
    }

    // MessageEnd; what follows it is not read, as by the general reader.
    bool End() { return Record(RecordType::MessageEnd); }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// The strings defined so far, by id. Ids must rise (the writers number them so), which
// keeps them distinct from one another without a table of every id.
class Strings {
public:
    bool Add(std::int32_t id, std::string_view text) {
        if (count_ == kMax || (count_ && id <= items_[count_ - 1].id))
            return false;
        items_[count_++] = {id, text.data(), static_cast<std::uint32_t>(text.size())};
        return true;
    }
    const char* Find(std::int32_t id, std::uint32_t& size) const {
        for (std::size_t i = count_; i-- > 0;) {
            if (items_[i].id == id) {
                size = items_[i].size;
                return items_[i].data;
            }
        }
        return nullptr;
    }

private:
    // The bases hold 24 slots; files with more distinct ids go the general way.
    static constexpr std::size_t kMax = 64;
    struct Item {
        std::int32_t id;
        const char* data;
        std::uint32_t size;
    };
    std::array<Item, kMax> items_; // left uninitialised: only the first count_ are read
    std::size_t count_ = 0;
};

// A fixed-size value of a class record.
template <class R> bool ReadValue(Cursor& c, const ScalarField<R>& f, R& out) {
    if (c.Left() < ValueBytes(f.type))
        return false;
    switch (f.type) {
    case FieldType::Int32:
        c.Take(out.*f.int32);
        return true;
    case FieldType::Double:
        c.Take(out.*f.real);
        return std::isfinite(out.*f.real); // else the general reader says why it is refused
    case FieldType::Boolean: {
        std::uint8_t b;
        c.Take(b);
        out.*f.boolean = b != 0;
        return true;
    }
    case FieldType::String:
        break;
    }
    return false;
}

// A string member: a new string record (whose id `taken` must not name another object), a
// reference to one read earlier, or null.
template <class Taken>
bool ReadText(Cursor& c, std::optional<std::string>& out, Strings& strings, const Taken& taken) {
    std::uint8_t code;
    if (!c.U8(code))
        return false;
    if (code == Code(RecordType::BinaryObjectString)) {
        std::int32_t sid;
        std::string_view text;
        if (!c.I32(sid) || sid == 0 || !c.Str(text) || taken(sid) || !strings.Add(sid, text))
            return false;
        if (out)
            out->assign(text);
        else
            out.emplace(text);
    } else if (code == Code(RecordType::MemberReference)) {
        std::int32_t sid;
        std::uint32_t size = 0;
        const char* text = c.I32(sid) ? strings.Find(sid, size) : nullptr;
        if (!text)
            return false; // a later string or no string: the general reader decides
        if (out)
            out->assign(text, size);
        else
            out.emplace(text, size);
    } else if (code == Code(RecordType::ObjectNull)) {
        out.reset();
    } else {
        return false;
    }
    return true;
}

// The slot array with id `arrayId`, then one slot object per non-null element, then the end.
bool ReadSlots(Cursor& c, std::int32_t rootId, std::int32_t arrayId, std::int32_t lib, GameData& out) {
    std::int32_t id = 0, rank = 0, length = 0, elementLib = 0;
    std::uint8_t shape = 0, type = 0;
    std::string_view elementClass;
    if (!c.Record(RecordType::BinaryArray) || !c.I32(id) || id == 0 || id != arrayId || id == rootId ||
        !c.U8(shape) || shape != static_cast<std::uint8_t>(BinaryArrayType::Single) || !c.I32(rank) ||
        rank != 1 || !c.I32(length) || length < 0 || static_cast<std::uint32_t>(length) > kMaxSlots ||
        !c.U8(type) || type != static_cast<std::uint8_t>(BinaryType::Class) || !c.Str(elementClass) ||
        elementClass != kSlotDataClass || !c.I32(elementLib) || elementLib != lib)
        return false;

    // Elements: references to consecutive ids (the slot objects, in element order) and nulls.
    auto& slots = out.Slots ? *out.Slots : out.Slots.emplace();
    slots.clear();
    slots.reserve(static_cast<std::size_t>(length));
    std::int64_t firstRef = 0;
    std::uint32_t refs = 0;
    for (auto remaining = static_cast<std::uint32_t>(length); remaining;) {
        std::uint8_t code;
        if (!c.U8(code))
            return false;
        if (code == Code(RecordType::MemberReference)) {
            std::int32_t ref;
            if (!c.I32(ref))
                return false;
            if (!refs)
                firstRef = ref;
            else if (ref != firstRef + refs)
                return false;
            ++refs;
            --remaining;
            slots.emplace_back(std::in_place);
        } else if (code == Code(RecordType::ObjectNull)) {
            --remaining;
            slots.emplace_back();
        } else if (code == Code(RecordType::ObjectNullMultiple256) ||
                   code == Code(RecordType::ObjectNullMultiple)) {
            std::int64_t n;
            if (code == Code(RecordType::ObjectNullMultiple256)) {
                std::uint8_t n8;
                if (!c.U8(n8))
                    return false;
                n = n8;
            } else {
                std::int32_t n32;
                if (!c.I32(n32))
                    return false;
                n = n32;
            }
            if (n < 1 || n > remaining)
                return false;
            remaining -= static_cast<std::uint32_t>(n);
            slots.resize(slots.size() + static_cast<std::size_t>(n));
        } else {
            return false;
        }
    }

    // Every object id must be unique: the slots' make one range, which the root, the array
    // and the strings stay out of.
    const std::int64_t lastRef = firstRef + refs - 1;
    const auto isSlotId = [&](std::int64_t x) { return refs && x >= firstRef && x <= lastRef; };
    if (isSlotId(rootId) || isSlotId(arrayId))
        return false;

    Strings strings;
    std::int32_t slotClass = 0;
    std::size_t at = 0;
    for (std::uint32_t k = 0; k < refs; ++k) {
        std::uint8_t code;
        if (!c.U8(code) || !c.I32(id) || id == 0 || id != firstRef + k)
            return false;
        if (k == 0) {
            if (code != Code(RecordType::ClassWithMembersAndTypes) || !c.Class(SlotBytes(), lib))
                return false;
            slotClass = id;
        } else {
            std::int32_t meta;
            if (code != Code(RecordType::ClassWithId) || !c.I32(meta) || meta != slotClass)
                return false;
        }
        while (!slots[at])
            ++at; // the next non-null element; there is one per reference
        SlotData& slot = *slots[at++];
        for (const ScalarField<SlotData>& f : kSlotScalars) {
            const bool ok = f.type == FieldType::String
                                ? ReadText(c, slot.*f.text, strings,
                                           [&](std::int32_t sid) {
                                               return sid == rootId || sid == arrayId || isSlotId(sid);
                                           })
                                : ReadValue(c, f, slot);
            if (!ok)
                return false;
        }
    }
    return c.End();
}

} // namespace

bool DecodeGameDataFast(std::span<const std::uint8_t> bytes, GameData& out) {
    if (bytes.size() > 0xFFFFFFFFu)
        return false;
    Cursor c(bytes);
    std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0, lib = 0, id = 0;
    std::string_view library;
    if (!c.Record(RecordType::SerializedStreamHeader) || !c.I32(rootId) || !c.I32(headerId) ||
        !c.I32(major) || !c.I32(minor) || major != 1 || minor != 0 || !c.Record(RecordType::BinaryLibrary) ||
        !c.I32(lib) || !c.Str(library) || !c.Record(RecordType::ClassWithMembersAndTypes) || !c.I32(id) ||
        id == 0 || id != rootId || !c.Class(GameBytes(), lib))
        return false;

    // Member values in member order: Slots as a reference or null, then the scalars inline.
    std::uint8_t slots;
    std::int32_t arrayId = 0;
    if (!c.U8(slots))
        return false;
    if (slots == Code(RecordType::MemberReference)) {
        if (!c.I32(arrayId))
            return false;
    } else if (slots != Code(RecordType::ObjectNull)) {
        return false;
    }
    if (c.Left() < ValueBytes(kGameScalars))
        return false;
    // The bytes were counted above: only a balance that is not finite fails here.
    for (const ScalarField<GameData>& f : kGameScalars)
        if (!ReadValue(c, f, out))
            return false;

    if (slots == Code(RecordType::ObjectNull)) {
        out.Slots.reset();
        return c.End();
    }
    return ReadSlots(c, rootId, arrayId, lib, out);
}

} // namespace save
