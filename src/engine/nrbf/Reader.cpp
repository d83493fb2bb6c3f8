/*
 * Decodes an MS-NRBF byte stream into the flat tables of a Graph. Read hands the bytes to a
 * Parser, whose Run checks the header and then takes one record after another. An object with
 * values still to read becomes a Frame on an explicit stack, so nested objects do not deepen the
 * call stack; Fill works on the innermost frame until it closes or an inline object opens another.
 * References are kept as ids while reading, because a stream may refer to objects it defines
 * later, and Resolve turns them into object indexes once MessageEnd is reached.
 */
#include "engine/nrbf/Reader.h"

#include "engine/nrbf/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

namespace engine::nrbf {

// The vectors keep their capacity, so a graph used for stream after stream allocates again only
// when it outgrows them. `input` is left alone here; Run sets it right after this call.
void Graph::Clear() {
    rootId = headerId = 0;
    libraries.clear();
    classes.clear();
    members.clear();
    objects.clear();
    values.clear();
    elements.clear();
    byId.clear();
    dense.clear();
    denseBase = 0;
}

// Resolve fills one of the two id tables, dense or byId, and a non-empty dense table decides which
// is searched. Until then both are empty and every id gives null.
const Object* Graph::Find(std::int32_t id) const {
    if (!dense.empty()) {
        // Subtracted in 64 bits, since two 32-bit ids can lie further apart than an int32 holds.
        // With denseBase 1, id 3 looks at dense[2]; an entry of 3 there means objects[2].
        const std::int64_t i = std::int64_t{id} - denseBase;
        if (i < 0 || i >= static_cast<std::int64_t>(dense.size()) || !dense[static_cast<std::size_t>(i)])
            return nullptr;
        return &objects[dense[static_cast<std::size_t>(i)] - 1];
    }
    // byId is sorted by id, so the first entry not below `id` is the match or there is none.
    auto it = std::lower_bound(byId.begin(), byId.end(), id,
                               [](const auto& e, std::int32_t v) { return e.first < v; });
    return it != byId.end() && it->first == id ? &objects[it->second] : nullptr;
}

namespace {

// Id -> index; a fixed list while small (the usual case), a hash map once it grows, so a
// hostile stream with thousands of class records cannot make lookups quadratic.
class IdMap {
public:
    // False when the id is already present; the index stored first then stays.
    bool Insert(std::int32_t id, std::uint32_t index) {
        if (big_.empty() && count_ < small_.size()) {
            if (Find(id))
                return false;
            small_[count_++] = {id, index};
            return true;
        }
        // The 17th insertion moves the sixteen small entries into the map. From then on big_ is
        // not empty, which is what sends both Insert and Find to it and leaves small_ unused.
        if (big_.empty())
            big_.insert(small_.begin(), small_.end());
        return big_.emplace(id, index).second;
    }
    // Null when the id was not inserted. The pointer is meant for immediate use, before another
    // Insert.
    const std::uint32_t* Find(std::int32_t id) const {
        if (big_.empty()) {
            for (std::size_t i = 0; i < count_; ++i)
                if (small_[i].first == id)
                    return &small_[i].second;
            return nullptr;
        }
        auto it = big_.find(id);
        return it == big_.end() ? nullptr : &it->second;
    }

private:
    std::array<std::pair<std::int32_t, std::uint32_t>, 16> small_{};
    std::size_t count_ = 0;
    std::unordered_map<std::int32_t, std::uint32_t> big_;
};

// Stands in context_ for "no record", in which case Ctx() gives an empty name to the error.
constexpr std::uint8_t kNoRecord = 0xFF;

// What every stream may use beyond its multiple, so that small ones are never tight.
constexpr std::size_t kBudgetFloor = std::size_t{64} << 10;

// An object whose member values or elements are being read.
struct Frame {
    // Index in Graph::objects rather than a pointer, because that table can move while nested
    // objects are added.
    std::uint32_t object = 0;
    std::uint32_t remaining = 0;  // values (classes) or elements (arrays) still to read
    std::uint32_t member = 0;     // classes: next member
    std::uint32_t memberBase = 0; // classes: its first member in Graph::members
    std::uint32_t first = 0;      // classes: its first value slot in Graph::values
    // The record code that opened the frame; Fill puts it back into context_ when it returns to
    // this object after a nested one.
    std::uint8_t record = 0;
    bool array = false;
};

// How a fixed-width primitive is stored: its width in bytes and how its bits widen into a
// Value. One table, so that member values, typed values and array elements decode alike.
enum class Widen : std::uint8_t { Variable, Bool, Unsigned, Signed, Single, Double };
struct PrimitiveLayout {
    std::uint8_t size = 0; // 0: variable width (Char, Decimal) or not a primitive
    Widen widen = Widen::Variable;
};

// Indexed by the PrimitiveType value. Types not set below keep size 0, which sends Primitive to
// its variable-width cases or to its error.
constexpr std::array<PrimitiveLayout, 19> kPrimitiveLayouts = [] {
    std::array<PrimitiveLayout, 19> t{};
    const auto set = [&t](PrimitiveType p, std::uint8_t size, Widen w) {
        t[static_cast<std::size_t>(p)] = {size, w};
    };
    set(PrimitiveType::Boolean, 1, Widen::Bool);
    set(PrimitiveType::Byte, 1, Widen::Unsigned);
    set(PrimitiveType::SByte, 1, Widen::Signed);
    set(PrimitiveType::Int16, 2, Widen::Signed);
    set(PrimitiveType::UInt16, 2, Widen::Unsigned);
    set(PrimitiveType::Int32, 4, Widen::Signed);
    set(PrimitiveType::UInt32, 4, Widen::Unsigned);
    set(PrimitiveType::Single, 4, Widen::Single);
    set(PrimitiveType::Double, 8, Widen::Double);
    set(PrimitiveType::Int64, 8, Widen::Signed);
    set(PrimitiveType::UInt64, 8, Widen::Signed); // the bit pattern
    set(PrimitiveType::TimeSpan, 8, Widen::Signed);
    set(PrimitiveType::DateTime, 8, Widen::Signed);
    return t;
}();

// A value past the end of the table gets the empty layout instead of an out-of-range read.
constexpr PrimitiveLayout LayoutOf(PrimitiveType t) {
    const auto i = static_cast<std::size_t>(t);
    return i < kPrimitiveLayouts.size() ? kPrimitiveLayouts[i] : PrimitiveLayout{};
}

// 0 for Char and Decimal, whose width is known only from their bytes; a caller computing a minimum
// size has to count at least one byte for them.
constexpr int FixedSize(PrimitiveType t) {
    return LayoutOf(t).size;
}

// The little-endian bits of a fixed-width primitive, widened as its layout says.
inline void Widened(const std::uint8_t* p, PrimitiveLayout l, Value& v) {
    // Zeroed first, because the copy fills only the low l.size bytes. The caller has checked that
    // those bytes are there.
    std::uint64_t bits = 0;
    std::memcpy(&bits, p, l.size); // little-endian host, as the format
    switch (l.widen) {
    case Widen::Bool:
        v.integer = bits != 0;
        return;
    case Widen::Unsigned:
        v.integer = static_cast<std::int64_t>(bits);
        return;
    case Widen::Signed: {
        // Moves the sign bit to the top and shifts it back down arithmetically. An Int16 stored as
        // FE FF gives bits 0xFFFE and shift 48, and ends as -2. For eight-byte types the shift is
        // 0 and the bits stay as they are.
        const int shift = 64 - 8 * l.size;
        v.integer = static_cast<std::int64_t>(bits << shift) >> shift;
        return;
    }
    case Widen::Single: {
        float f;
        // The float sits in the low four bytes of `bits`; widening it to double is exact.
        std::memcpy(&f, &bits, 4);
        v.real = f;
        return;
    }
    case Widen::Double:
        std::memcpy(&v.real, &bits, 8);
        return;
    case Widen::Variable:
        return;
    }
}

// The primitive type codes that may announce a value. In MS-NRBF 4 is unassigned, and 17 and 18
// are Null and String, which are written as records instead of bare primitives.
bool ValidMemberPrimitive(std::uint8_t t) {
    return t >= 1 && t <= 16 && t != 4;
}

// The parser's own buffers, kept per thread so that repeated reads do not allocate.
struct Workspace {
    std::vector<Frame> stack;
    std::vector<std::vector<Value>> scratch; // array elements, one list per nesting depth

    // Drops what a large stream left behind, so that one hostile file does not pin memory.
    void Trim() {
        // clear() would keep the memory; swapping with an empty vector releases it. Capacity is
        // what counts here, since the lists may be nearly empty and still own a large block.
        if (stack.capacity() > 64)
            std::vector<Frame>().swap(stack);
        for (auto& s : scratch)
            if (s.capacity() > 4096)
                std::vector<Value>().swap(s);
        // Lists beyond the first eight depths are destroyed together with their memory.
        if (scratch.size() > 8)
            scratch.resize(8);
    }
};

// Reads one stream from front to back. pos_ is the next unread byte, stack_ holds the objects
// still being filled, and the tables grow in g_. A Parser is used for a single Run, since the id
// maps, the position and the charged total are not reset.
class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, Graph& g, Error* err, const Limits& limits, Workspace& ws)
        : data_(bytes.data()), size_(bytes.size()), g_(g), err_(err), limits_(limits), stack_(ws.stack),
          scratch_(ws.scratch) {
        // A failed read can leave frames behind in the shared workspace. The scratch lists need no
        // clearing here, because ArrayRecord empties the list of its depth before using it.
        stack_.clear();
    }

    bool Run() {
        g_.Clear();
        g_.input = std::span<const std::uint8_t>(data_, size_);
        // Offsets are stored in 32 bits in Value and Object, and a Decimal packs its offset into
        // the upper half of an integer, so every position must fit in 32 bits.
        if (size_ > 0xFFFFFFFFu)
            return Fail(0, "", "streams of 4 GiB or more are not supported");
        // Typical streams need about this much; growth past it is amortised as usual.
        g_.values.reserve(size_ / 8 + 8);
        g_.objects.reserve(size_ / 16 + 4);
        g_.members.reserve(16);
        g_.classes.reserve(4);
        // At a factor of 100, for example, a 1,000-byte stream could fill 100,000 + 65,536 =
        // 165,536 bytes of tables.
        budget_ = size_ * limits_.tableBytesPerInputByte + kBudgetFloor;
        stack_.reserve(std::min<std::uint32_t>(limits_.maxDepth, 16));
        if (!Header())
            return false;
        for (;;) {
            // An open object comes before the next top-level record: what follows in the stream
            // are its values, and some of them carry no record code at all.
            if (!stack_.empty()) {
                if (!Fill())
                    return false;
                continue;
            }
            const std::size_t at = pos_;
            // No record is known yet, so a stream that ends here is reported without a record name
            // instead of with that of the previous record.
            context_ = kNoRecord;
            std::uint8_t code;
            if (!U8(code, at, "the next record (no MessageEnd)"))
                return false;
            // The stream ends here; bytes after it are not read, as BinaryFormatter does not.
            if (code == static_cast<std::uint8_t>(RecordType::MessageEnd))
                return Resolve();
            if (code == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                if (!LibraryRecord(at))
                    return false;
                continue;
            }
            // Records that stand for a value only, such as a reference or a null, end in
            // ObjectRecord's default case and are rejected at this level.
            if (!ObjectRecord(code, at))
                return false;
        }
    }

private:
    // ---- failures -------------------------------------------------------------------
    bool Fail(std::size_t at, std::string_view record, std::string message) {
        return nrbf::Fail(err_, at, record, std::move(message));
    }
    // Reports by record code. A code without a name appears in hexadecimal, for instance as
    // "record 0x7F".
    bool FailCode(std::size_t at, std::uint8_t code, std::string message) {
        const std::string_view name = RecordName(code);
        if (!name.empty())
            return Fail(at, name, std::move(message));
        char buf[24];
        std::snprintf(buf, sizeof buf, "record 0x%02X", code);
        return Fail(at, buf, std::move(message));
    }
    std::string_view Ctx() const { return context_ == kNoRecord ? std::string_view() : RecordName(context_); }
    // What is being read, for messages; built only on failure.
    std::string What(std::string_view what) const {
        std::string s(what);
        if (!subject_.empty())
            s += " '" + std::string(subject_) + "'";
        return s;
    }

    // Cannot wrap below zero: pos_ is advanced only after a check that the bytes are there, so it
    // does not pass size_.
    std::size_t Left() const { return size_ - pos_; }

    // ---- primitive reads ------------------------------------------------------------
    // The failure paths stay out of line so that the reads inline into plain loads.
    [[gnu::noinline, gnu::cold]] void Truncated(std::size_t at, const char* what) {
        Fail(at, Ctx(), "unexpected end of data reading " + What(what));
    }
    bool Need(std::size_t n, std::size_t at, const char* what) {
        // Only checks; pos_ stays where it is, and the caller advances it after using the bytes.
        if (Left() >= n) [[likely]]
            return true;
        Truncated(at, what);
        return false;
    }
    bool U8(std::uint8_t& v, std::size_t at, const char* what) {
        if (pos_ == size_) [[unlikely]] {
            Truncated(at, what);
            return false;
        }
        v = data_[pos_++];
        return true;
    }
    // Copies the bytes as they lie, which relies on a little-endian host. memcpy is used because
    // the value can start at any address.
    template <class T> bool Raw(T& v, const char* what) {
        if (Left() < sizeof(T)) [[unlikely]] {
            Truncated(pos_, what);
            return false;
        }
        std::memcpy(&v, data_ + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    bool I32(std::int32_t& v, const char* what) { return Raw(v, what); }

    // A string is a length prefix followed by UTF-8 bytes. The prefix holds seven bits per byte,
    // lowest first, and a set top bit means that another byte follows: 80 02 is 0 + (2 << 7) =
    // 256. The result is a view into the input, and errors point at the prefix.
    bool String(std::string_view& s, const char* what) {
        const std::size_t at = pos_;
        std::uint32_t len = 0;
        // One-byte prefixes cover lengths up to 127. At the end of the data the loop below is
        // taken instead, so that U8 reports the truncation.
        if (pos_ < size_ && data_[pos_] < 0x80) [[likely]] {
            len = data_[pos_++];
        } else {
            for (int i = 0;; ++i) {
                std::uint8_t b;
                if (!U8(b, at, what))
                    return false;
                // Four bytes have supplied 28 bits, so the fifth may add three more. The mask also
                // covers its continuation bit, which ends the loop after five bytes at the latest.
                if (i == 4 && (b & 0xF8))
                    return Fail(at, Ctx(),
                                "length prefix of " + What(what) + " is not a valid 31-bit length");
                len |= std::uint32_t(b & 0x7F) << (7 * i);
                if (!(b & 0x80))
                    break;
            }
        }
        // Checked before the view is made, so that it cannot reach past the input.
        if (len > Left())
            return Fail(at, Ctx(),
                        What(what) + " of " + std::to_string(len) + " bytes exceeds the " +
                            std::to_string(Left()) + " bytes left");
        s = std::string_view(reinterpret_cast<const char*>(data_ + pos_), len);
        if (!ValidUtf8(s))
            return Fail(at, Ctx(), What(what) + " is not valid UTF-8");
        pos_ += len;
        return true;
    }

    // Every primitive value goes through here: member values, typed values, array elements.
    bool Primitive(PrimitiveType t, Value& v, const char* what) {
        // Sets every field of `v` that a primitive needs. The offset is that of the value's own
        // bytes; the caller may move it back to the start of the enclosing record.
        v.kind = Value::Kind::Primitive;
        v.primitive = t;
        v.offset = static_cast<std::uint32_t>(pos_);
        const PrimitiveLayout layout = LayoutOf(t);
        if (layout.size) [[likely]] {
            if (!Need(layout.size, pos_, what))
                return false;
            Widened(data_ + pos_, layout, v);
            pos_ += layout.size;
            return true;
        }
        switch (t) {
        case PrimitiveType::Decimal: {
            std::string_view text;
            if (!String(text, what))
                return false;
            // A Decimal is stored as text, so the value keeps where the text lies: offset in the
            // upper 32 bits, length in the lower. Text of 4 bytes at offset 300 becomes (300 <<
            // 32) | 4, which Graph::DecimalText takes apart again.
            const auto at = static_cast<std::uint64_t>(text.data() - reinterpret_cast<const char*>(data_));
            v.integer = static_cast<std::int64_t>((at << 32) | text.size());
            return true;
        }
        case PrimitiveType::Char: {
            // One UTF-8 encoded character.
            const std::size_t at = pos_;
            std::uint8_t lead;
            if (!U8(lead, at, what))
                return false;
            // The number of continuation bytes that the lead byte announces. A byte fitting none
            // of the patterns also gets 3 and is left to ValidUtf8 to judge.
            const std::size_t n = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
            if (!Need(n, at, what))
                return false;
            const std::string_view s(reinterpret_cast<const char*>(data_ + at), n + 1);
            if (!ValidUtf8(s))
                return Fail(at, Ctx(), What(what) + " is not a valid UTF-8 character");
            pos_ += n;
            // The mask keeps the payload bits of the lead: five for n = 1, four for 2, three for
            // 3. C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
            std::uint32_t cp = n == 0 ? lead : lead & (0x3F >> n);
            for (std::size_t i = 1; i <= n; ++i)
                cp = (cp << 6) | (data_[at + i] & 0x3F);
            v.integer = cp;
            return true;
        }
        default:
            break;
        }
        return Fail(pos_, Ctx(),
                    What(what) + " has the invalid primitive type " + std::to_string(static_cast<int>(t)));
    }

    // ---- records ----------------------------------------------------------------------
    bool Header() {
        // Code 0 is the header record itself, so failures below carry its name.
        context_ = 0;
        std::uint8_t code;
        if (!U8(code, 0, "record type"))
            return false;
        if (code != 0)
            return FailCode(0, code, "the stream does not start with a SerializationHeaderRecord");
        std::int32_t major = 0, minor = 0;
        if (!I32(g_.rootId, "RootId") || !I32(g_.headerId, "HeaderId") || !I32(major, "MajorVersion") ||
            !I32(minor, "MinorVersion"))
            return false;
        // The code byte and two ids come first, so MajorVersion starts at offset 1 + 4 + 4 = 9.
        if (major != 1 || minor != 0)
            return Fail(9, Ctx(),
                        "version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
        return true;
    }

    // Reads the id of an object being defined. Negative ids pass, and both lookup tables can hold
    // them. Duplicates are not checked here: Resolve finds them across all objects.
    bool NewId(std::int32_t& id, std::size_t at) {
        if (!I32(id, "ObjectId"))
            return false;
        if (id == 0)
            return Fail(at, Ctx(), "object id 0 is not allowed");
        return true;
    }

    bool LibraryRecord(std::size_t at) {
        context_ = static_cast<std::uint8_t>(RecordType::BinaryLibrary);
        Library lib;
        lib.offset = at;
        if (!I32(lib.id, "LibraryId") || !String(lib.name, "LibraryName"))
            return false;
        // The map stores the library's future position in g_.libraries, so the insertion has to
        // come before the push_back.
        if (!libraryIds_.Insert(lib.id, static_cast<std::uint32_t>(g_.libraries.size())))
            return Fail(at, Ctx(), "library id " + std::to_string(lib.id) + " is defined twice");
        if (!Charge(sizeof(Library), at))
            return false;
        g_.libraries.push_back(lib);
        return true;
    }

    // A library must be declared before it is used; unlike object references, library ids are not
    // resolved later.
    bool KnownLibrary(std::int32_t id, std::size_t at) {
        if (libraryIds_.Find(id))
            return true;
        return Fail(at, Ctx(), "library id " + std::to_string(id) + " has no BinaryLibrary record before it");
    }

    // Reads what a member's or element's type needs beyond its BinaryType: a primitive code, a
    // class name, or a class name with its library. `member` is used only in the message.
    bool AdditionalInfo(TypeInfo& t, std::string_view member) {
        const std::size_t at = pos_;
        switch (t.type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: {
            std::uint8_t p;
            if (!U8(p, at, "PrimitiveTypeEnum"))
                return false;
            if (!ValidMemberPrimitive(p))
                return Fail(at, Ctx(),
                            "member '" + std::string(member) + "' has the invalid primitive type " +
                                std::to_string(p));
            t.primitive = static_cast<PrimitiveType>(p);
            return true;
        }
        case BinaryType::SystemClass:
            return String(t.className, "class name");
        case BinaryType::Class:
            if (!String(t.className, "class name") || !I32(t.libraryId, "LibraryId"))
                return false;
            return KnownLibrary(t.libraryId, at);
        // The remaining types are fully described by their BinaryType and have no bytes here.
        default:
            return true;
        }
    }

    // Reads a class, array or string record that defines an object, which becomes the last
    // of Graph::objects. A frame is pushed when member values or elements follow.
    bool ObjectRecord(std::uint8_t code, std::size_t at) {
        const auto type = static_cast<RecordType>(code);
        context_ = code;
        // The new object's position, taken before it is added. Frames and classIds_ refer to the
        // object by this number.
        const auto index = static_cast<std::uint32_t>(g_.objects.size());
        if (!Charge(sizeof(Object), at))
            return false;
        // Built in place; nothing below adds objects before it is complete.
        Object& o = g_.objects.emplace_back();
        o.record = type;
        o.offset = static_cast<std::uint32_t>(at);
        switch (type) {
        case RecordType::BinaryObjectString:
            o.kind = Object::Kind::String;
            return NewId(o.id, at) && String(o.text, "string value");
        case RecordType::ClassWithId: {
            std::int32_t meta;
            if (!NewId(o.id, at) || !I32(meta, "MetadataId"))
                return false;
            // Finds only ids of records that spelled out their members. A ClassWithId object is
            // not entered in classIds_, so it cannot serve as the description for another.
            const std::uint32_t* cls = classIds_.Find(meta);
            if (!cls)
                return Fail(at, Ctx(),
                            "MetadataId " + std::to_string(meta) + " names no earlier class record");
            o.kind = Object::Kind::Class;
            // The instance shares the ClassInfo of the earlier object; no names or types are
            // stored again.
            o.info = g_.objects[*cls].info;
            break;
        }
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
            if (!ClassRecord(type, at, o))
                return false;
            // Entered once the class description is complete. A repeated id among class records is
            // caught here at once; clashes with other objects wait for Resolve.
            if (!classIds_.Insert(o.id, index))
                return Fail(at, Ctx(), "object id " + std::to_string(o.id) + " is defined twice");
            break;
        case RecordType::BinaryArray:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleString:
            return ArrayRecord(type, at, index);
        case RecordType::MethodCall:
        case RecordType::MethodReturn:
            return FailCode(at, code, "remoting calls are not supported");
        default:
            // Separates codes the format does not have from records that are valid elsewhere but
            // cannot define an object.
            if (RecordName(code).empty())
                return FailCode(at, code, "unknown record type");
            return FailCode(at, code, "not allowed here");
        }
        // A class instance: its member values follow.
        const ClassInfo& c = g_.classes[o.info];
        // Each value still owed by the objects being read takes a byte at least: slots are
        // reserved only for values the bytes left can hold.
        std::uint64_t owed = c.memberCount;
        // With 10 bytes left, a class of 9 members inside an object that still owes 2 is refused,
        // since 9 + 2 = 11. Open arrays count as 0 because one short null run can cover many of
        // their elements.
        for (const Frame& open : stack_)
            owed += open.array ? 0 : open.remaining;
        if (owed > Left())
            return Fail(at, Ctx(),
                        std::to_string(c.memberCount) + " member values cannot fit in the " +
                            std::to_string(Left()) + " bytes left" +
                            (owed > c.memberCount ? " (with the values still owed before them)" : ""));
        // The values go straight into their slots; nested inline objects take slots after them.
        o.firstValue = static_cast<std::uint32_t>(g_.values.size());
        o.valueCount = c.memberCount;
        // Nothing to read, so the object is complete without a frame.
        if (!c.memberCount)
            return true;
        const std::uint32_t firstMember = c.firstMember, count = c.memberCount, first = o.firstValue;
        Frame* f = Open(at);
        if (!f)
            return false;
        f->object = index;
        f->remaining = count;
        f->memberBase = firstMember;
        f->first = first;
        f->record = code;
        // The slots must exist before Fill runs, as it writes to values[first + member] directly.
        // They start as plain nulls.
        return AddSlots(count, at);
    }

    // Reads a full class description into Graph::members and Graph::classes. The stream groups it
    // by kind: all names, then all type codes, then the extra type data, then the library id,
    // hence the separate passes over the members.
    bool ClassRecord(RecordType type, std::size_t at, Object& o) {
        const bool typed = type == RecordType::ClassWithMembersAndTypes ||
                           type == RecordType::SystemClassWithMembersAndTypes;
        const bool system =
            type == RecordType::SystemClassWithMembers || type == RecordType::SystemClassWithMembersAndTypes;
        o.kind = Object::Kind::Class;
        ClassInfo c;
        std::int32_t count;
        if (!NewId(o.id, at) || !String(c.name, "class name") || !I32(count, "MemberCount"))
            return false;
        // Each member takes at least a one-byte name prefix, plus a type byte when typed.
        const std::size_t minBytes = typed ? 2 : 1;
        // Dividing the bytes left avoids multiplying an unchecked count. With 10 bytes left a
        // typed class can have at most 5 members. The sign is tested first, as a negative count
        // would turn huge in the cast.
        if (count < 0 || static_cast<std::size_t>(count) > Left() / minBytes)
            return Fail(at, Ctx(),
                        "MemberCount " + std::to_string(count) + " does not fit in the " +
                            std::to_string(Left()) + " bytes left");
        if (!Charge(std::size_t(count) * sizeof(Member) + sizeof(ClassInfo), at))
            return false;
        // The members of one class lie next to each other. Reading a class description cannot
        // start another, so nothing gets in between.
        c.firstMember = static_cast<std::uint32_t>(g_.members.size());
        c.memberCount = static_cast<std::uint32_t>(count);
        for (std::int32_t i = 0; i < count; ++i) {
            Member& m = g_.members.emplace_back();
            // Without declared types Fill cannot know a member's layout, so it reads each value of
            // such a class as a record.
            m.type.known = typed;
            if (!String(m.name, "member name"))
                return false;
        }
        if (typed) {
            // Taken after the last name is read, because adding members can move the table; it
            // does not grow during the passes below.
            Member* ms = g_.members.data() + c.firstMember;
            for (std::int32_t i = 0; i < count; ++i) {
                const std::size_t tat = pos_;
                std::uint8_t bt;
                if (!U8(bt, tat, "BinaryTypeEnum"))
                    return false;
                if (bt > 7)
                    return Fail(tat, Ctx(),
                                "member '" + std::string(ms[i].name) + "' has the invalid BinaryTypeEnum " +
                                    std::to_string(bt));
                ms[i].type.type = static_cast<BinaryType>(bt);
            }
            for (std::int32_t i = 0; i < count; ++i)
                if (!AdditionalInfo(ms[i].type, ms[i].name))
                    return false;
        }
        // System classes carry no library id and keep 0.
        if (!system) {
            const std::size_t lat = pos_;
            if (!I32(c.libraryId, "LibraryId") || !KnownLibrary(c.libraryId, lat))
                return false;
        }
        o.info = static_cast<std::uint32_t>(g_.classes.size());
        g_.classes.push_back(c);
        return true;
    }

    // Reads an array's header. Primitive elements are read on the spot, while elements given as
    // records are left to Fill through a new frame. The object is passed by index and filled in
    // only after the header has been checked.
    bool ArrayRecord(RecordType type, std::size_t at, std::uint32_t index) {
        TypeInfo element;
        std::int32_t id = 0, length = 0;
        if (!NewId(id, at))
            return false;
        if (type == RecordType::BinaryArray) {
            std::uint8_t shape;
            std::int32_t rank;
            if (!U8(shape, pos_, "BinaryArrayTypeEnum") || !I32(rank, "Rank"))
                return false;
            // Tested before the lengths are read, since their number depends on the rank; with
            // rank 1 there is exactly one.
            if (shape != static_cast<std::uint8_t>(BinaryArrayType::Single) || rank != 1)
                return Fail(at, Ctx(),
                            "only single-dimension arrays are supported (type " + std::to_string(shape) +
                                ", rank " + std::to_string(rank) + ")");
            std::uint8_t bt;
            if (!I32(length, "Lengths") || !U8(bt, pos_, "TypeEnum"))
                return false;
            if (bt > 7)
                return Fail(at, Ctx(), "invalid element BinaryTypeEnum " + std::to_string(bt));
            element.type = static_cast<BinaryType>(bt);
            if (!AdditionalInfo(element, "element"))
                return false;
        } else {
            if (!I32(length, "Length"))
                return false;
            if (type == RecordType::ArraySinglePrimitive) {
                const std::size_t pat = pos_;
                std::uint8_t p;
                if (!U8(p, pat, "PrimitiveTypeEnum"))
                    return false;
                if (!ValidMemberPrimitive(p))
                    return Fail(pat, Ctx(), "invalid element primitive type " + std::to_string(p));
                element.type = BinaryType::Primitive;
                element.primitive = static_cast<PrimitiveType>(p);
            } else {
                element.type =
                    type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
            }
        }
        // The only bound here for arrays of records, whose length says little about their bytes: a
        // single null run can stand for thousands of elements.
        if (length < 0 || static_cast<std::uint32_t>(length) > limits_.maxArrayLength)
            return Fail(at, Ctx(),
                        "array length " + std::to_string(length) + " is outside 0.." +
                            std::to_string(limits_.maxArrayLength));
        const bool primitive = element.type == BinaryType::Primitive;
        if (primitive) {
            // 1,000 Int32 elements need 4,000 bytes. Char and Decimal report size 0 and count as
            // one byte each, the least they can take. This stops a false length before any slots
            // are made for it.
            const int size = FixedSize(element.primitive);
            const std::size_t need =
                static_cast<std::size_t>(length) * static_cast<std::size_t>(size ? size : 1);
            if (need > Left())
                return Fail(at, Ctx(),
                            std::to_string(length) + " elements cannot fit in the " + std::to_string(Left()) +
                                " bytes left");
        }
        Object& o = g_.objects[index];
        o.kind = Object::Kind::Array;
        o.id = id;
        o.length = static_cast<std::uint32_t>(length);
        o.info = static_cast<std::uint32_t>(g_.elements.size());
        // Final for primitive and empty arrays; for the others Close replaces it once their
        // elements are known.
        o.firstValue = static_cast<std::uint32_t>(g_.values.size());
        if (!Charge(sizeof(TypeInfo), at))
            return false;
        g_.elements.push_back(element);
        if (primitive) {
            // Inline values, no records: read them here.
            o.valueCount = o.length;
            if (!AddSlots(o.length, at))
                return false;
            // Fetched after AddSlots, whose resize can move the table. Primitive adds no values,
            // so the pointer holds for the whole loop.
            Value* slots = g_.values.data() + o.firstValue;
            for (std::uint32_t i = 0; i < o.length; ++i)
                if (!Primitive(element.primitive, slots[i], "array element"))
                    return false;
            return true;
        }
        // An empty array needs no frame and keeps valueCount 0.
        if (!length)
            return true;
        const std::uint32_t count = o.length;
        // One element list per nesting depth; an array written inline inside a class is the
        // first to need the list of its depth, and the lists below it may not exist yet.
        if (scratch_.size() <= stack_.size())
            scratch_.resize(stack_.size() + 1);
        // An earlier array at this depth, or an earlier read on this thread, may have left values
        // here. The index is the stack size before Open, which is the position the new frame will
        // get.
        scratch_[stack_.size()].clear();
        Frame* f = Open(at);
        if (!f)
            return false;
        f->object = index;
        f->remaining = count;
        f->record = static_cast<std::uint8_t>(type);
        f->array = true;
        return true;
    }

    // A new innermost frame, built in place; null past the nesting limit.
    Frame* Open(std::size_t at) {
        // Only objects with values still to read count towards the depth; strings, primitive
        // arrays and empty objects open no frame. The returned pointer holds until the next frame
        // is added.
        if (stack_.size() >= limits_.maxDepth) {
            Fail(at, Ctx(), "records nested deeper than " + std::to_string(limits_.maxDepth));
            return nullptr;
        }
        return &stack_.emplace_back();
    }

    // Every table entry is charged against a budget tied to the size of the input, before
    // it is made: no stream makes the reader hold more than a fixed multiple of its bytes.
    bool Charge(std::size_t bytes, std::size_t at) {
        // The total only grows, so many small entries reach the limit just as one large table
        // does.
        charged_ += bytes;
        if (charged_ <= budget_) [[likely]]
            return true;
        return Fail(at, Ctx(),
                    "the stream would take more than " + std::to_string(budget_) + " bytes of tables (" +
                        std::to_string(limits_.tableBytesPerInputByte) + " per byte of its " +
                        std::to_string(size_) + ")");
    }

    // Value slots for the object just read, charged first.
    bool AddSlots(std::uint32_t n, std::size_t at) {
        if (!Charge(std::size_t(n) * sizeof(Value), at))
            return false;
        // The resize can move the table, so references to values taken earlier must not be used
        // after this call.
        g_.values.resize(g_.values.size() + n);
        return true;
    }

    // The innermost object is complete; an array's elements move from its scratch list
    // into the graph.
    void Close() {
        const Frame& f = stack_.back();
        if (f.array) {
            // Elements are gathered apart because inline objects put their own values into the
            // graph in the meantime. For two inline objects of 3 members each, those take slots 0
            // to 5, and the array's two values then land side by side in 6 and 7.
            std::vector<Value>& vals = scratch_[stack_.size() - 1];
            Object& o = g_.objects[f.object];
            o.firstValue = static_cast<std::uint32_t>(g_.values.size());
            // Can be less than the declared length, since a null run is one value for several
            // elements.
            o.valueCount = static_cast<std::uint32_t>(vals.size());
            g_.values.insert(g_.values.end(), vals.begin(), vals.end());
        }
        stack_.pop_back();
    }

    // Reads the values of the innermost object until it is complete (and closed) or an
    // inline object opens a frame of its own.
    bool Fill() {
        const std::size_t depth = stack_.size() - 1;
        for (;;) {
            Frame& f = stack_[depth];
            // Covers the return from a nested object as well: if that was the last value, the
            // parent closes on the next call. Run keeps calling Fill until the stack is empty.
            if (!f.remaining) {
                Close();
                return true;
            }
            // A nested object may have been read since, so the name used in messages is set back
            // to this frame's record.
            context_ = f.record;
            if (!f.array) {
                const Member& m = g_.members[f.memberBase + f.member];
                // Members declared primitive are bare bytes without a record code, so the declared
                // type alone says how many to read. Arrays skip this test, as primitive ones are
                // read in ArrayRecord and never get a frame.
                if (m.type.known && m.type.type == BinaryType::Primitive) {
                    Value& v = g_.values[f.first + f.member];
                    subject_ = m.name;
                    if (!Primitive(m.type.primitive, v, "member"))
                        return false;
                    // Cleared again so that later messages do not name this member. On failure it
                    // stays set, having already served the message.
                    subject_ = {};
                    ++f.member;
                    --f.remaining;
                    continue;
                }
            }
            bool opened = false;
            if (!ValueRecord(depth, opened))
                return false;
            if (opened)
                return true; // the new frame is read first
        }
    }

    // The next slot of the object at `depth`, to be filled in place: a class's slots exist
    // already, an array's are appended to its scratch list. Then Consume it.
    Value& Slot(std::size_t depth) {
        // Call this once per array value, as each call appends an element. The reference is good
        // until the table or list behind it grows.
        Frame& f = stack_[depth];
        return f.array ? scratch_[depth].emplace_back() : g_.values[f.first + f.member];
    }
    void Consume(std::size_t depth, std::uint32_t slots) {
        Frame& f = stack_[depth];
        // Only classes step through member positions; an array's list grows by itself.
        f.member += !f.array;
        // Callers keep `slots` within `remaining`, so this cannot wrap. It is 1 except for null
        // runs, which use up several elements at once.
        f.remaining -= slots;
    }

    // One member value or array element given as a record. `opened` when it was an inline
    // object with values of its own to read.
    bool ValueRecord(std::size_t depth, bool& opened) {
        const bool inArray = stack_[depth].array;
        // An element's slot is made below; a member's was charged with its object.
        if (inArray && !Charge(sizeof(Value), pos_))
            return false;
        // Repeats only after a BinaryLibrary record, which may precede the value; every other
        // record fills the slot or fails.
        for (;;) {
            const std::size_t at = pos_;
            const auto at32 = static_cast<std::uint32_t>(at);
            std::uint8_t code;
            if (!U8(code, at, inArray ? "array element" : "member value"))
                return false;
            const auto type = static_cast<RecordType>(code);
            // The usual values first, as plain branches: they predict better than a table jump.
            if (type == RecordType::MemberReference) {
                context_ = code;
                std::int32_t id;
                if (!I32(id, "IdRef"))
                    return false;
                // Only the id is kept: the object may come later in the stream. Resolve sets
                // `object`, which is 0 until then and means nothing.
                Value& v = Slot(depth);
                v.kind = Value::Kind::Object;
                v.isReference = true;
                v.refId = id;
                v.offset = at32;
                Consume(depth, 1);
                return true;
            }
            if (type == RecordType::BinaryObjectString) {
                // The usual inline object: no frame, no members.
                context_ = code;
                std::int32_t id;
                std::string_view text;
                // Does the same work as ObjectRecord's string case, without its dispatch. The
                // object is added only once its text has been read and charged.
                if (!NewId(id, at) || !String(text, "string value") || !Charge(sizeof(Object), at))
                    return false;
                Object& o = g_.objects.emplace_back();
                o.kind = Object::Kind::String;
                o.record = type;
                o.id = id;
                o.offset = at32;
                o.text = text;
                Value& v = Slot(depth);
                v.kind = Value::Kind::Object;
                v.object = static_cast<std::uint32_t>(g_.objects.size() - 1);
                v.offset = at32;
                Consume(depth, 1);
                return true;
            }
            if (type == RecordType::ObjectNull) {
                Value& v = Slot(depth);
                v.kind = Value::Kind::Null;
                v.offset = at32;
                Consume(depth, 1);
                return true;
            }
            switch (type) {
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                context_ = code;
                // A run would spread over several members, each with a slot and a type of its own.
                if (!inArray)
                    return Fail(at, Ctx(), "null runs are only allowed in arrays");
                std::int64_t n;
                if (type == RecordType::ObjectNullMultiple256) {
                    std::uint8_t c8;
                    if (!U8(c8, at, "NullCount"))
                        return false;
                    n = c8;
                } else {
                    std::int32_t c32;
                    if (!I32(c32, "NullCount"))
                        return false;
                    n = c32;
                }
                // With 10 elements declared and 4 read, a run may cover 1 to 6. A longer one would
                // make `remaining` wrap around.
                if (n < 1 || n > stack_[depth].remaining)
                    return Fail(at, Ctx(),
                                "NullCount " + std::to_string(n) + " is outside 1.." +
                                    std::to_string(stack_[depth].remaining) + " (the elements left)");
                // The whole run takes one Value, so a reader of the array has to add up `count` to
                // find an element's index.
                Value& v = Slot(depth);
                v.kind = Value::Kind::NullRun;
                v.offset = at32;
                v.count = static_cast<std::uint32_t>(n);
                Consume(depth, v.count);
                return true;
            }
            case RecordType::MemberPrimitiveTyped: {
                context_ = code;
                const std::size_t pat = pos_;
                std::uint8_t p;
                if (!U8(p, pat, "PrimitiveTypeEnum"))
                    return false;
                if (!ValidMemberPrimitive(p))
                    return Fail(pat, Ctx(), "invalid primitive type " + std::to_string(p));
                Value& v = Slot(depth);
                if (!Primitive(static_cast<PrimitiveType>(p), v, "value"))
                    return false;
                // Primitive set the offset to the value's bytes; this moves it back two bytes to
                // the record code, as for the other records.
                v.offset = at32;
                Consume(depth, 1);
                return true;
            }
            case RecordType::BinaryLibrary:
                if (!LibraryRecord(at))
                    return false;
                continue; // the value itself follows
            case RecordType::SerializedStreamHeader:
            case RecordType::MessageEnd:
                return FailCode(at, code,
                                std::string("found where ") +
                                    (inArray ? "an array element" : "a member value") + " was expected");
            default:
                break;
            }
            // An object written in place of its reference: fill the slot first, since the
            // object's record may open a frame (and grow the value table).
            {
                Value& v = Slot(depth);
                v.kind = Value::Kind::Object;
                // ObjectRecord adds its object first of all, so the current size is the index it
                // will have.
                v.object = static_cast<std::uint32_t>(g_.objects.size());
                v.offset = at32;
            }
            // Must come before ObjectRecord, which adds up what open frames still owe: the value
            // being written here would otherwise be counted once more.
            Consume(depth, 1);
            const std::size_t before = stack_.size();
            if (!ObjectRecord(code, at))
                return false;
            // Strings, primitive arrays and objects without values leave the stack as it was, and
            // the caller goes on with the same object.
            opened = stack_.size() > before;
            return true;
        }
    }

    // ---- after the last record ------------------------------------------------------
    bool Resolve() {
        // Reports the later of two objects with the same id, at the offset of its own record.
        auto duplicate = [&](std::uint32_t later) {
            const Object& o = g_.objects[later];
            return FailCode(o.offset, static_cast<std::uint8_t>(o.record),
                            "object id " + std::to_string(o.id) + " is defined twice");
        };
        // Starting with hi below lo lets the first object set lo whatever its id. 64 bits keep the
        // range below from overflowing when ids lie at both ends of int32.
        std::int64_t lo = 0, hi = -1;
        for (const Object& o : g_.objects) {
            lo = hi < lo ? o.id : std::min<std::int64_t>(lo, o.id);
            hi = std::max<std::int64_t>(hi, o.id);
        }
        // 100 objects numbered 1 to 100 have range 100, within 4 * 100 + 64 = 464, and get the
        // direct table. Two objects with ids 1 and 1,000,000 exceed 4 * 2 + 64 = 72 and go to the
        // sorted list, so far-apart ids cannot demand a huge table.
        const std::int64_t range = hi - lo + 1;
        if (!g_.objects.empty() && range <= 4 * static_cast<std::int64_t>(g_.objects.size()) + 64) {
            // Writers number objects densely: a direct table, no searching.
            g_.denseBase = static_cast<std::int32_t>(lo);
            g_.dense.assign(static_cast<std::size_t>(range), 0);
            for (std::uint32_t i = 0; i < g_.objects.size(); ++i) {
                std::uint32_t& slot = g_.dense[static_cast<std::size_t>(g_.objects[i].id - lo)];
                if (slot)
                    return duplicate(i);
                // Stored plus one, because 0 marks an id that no object has.
                slot = i + 1;
            }
        } else {
            auto& ids = g_.byId;
            ids.reserve(g_.objects.size());
            for (std::uint32_t i = 0; i < g_.objects.size(); ++i)
                ids.emplace_back(g_.objects[i].id, i);
            // Pairs sort by id and then by index, which puts equal ids next to each other.
            std::sort(ids.begin(), ids.end());
            for (std::size_t i = 1; i < ids.size(); ++i)
                if (ids[i].first == ids[i - 1].first)
                    return duplicate(std::max(ids[i].second, ids[i - 1].second));
        }
        // Runs after the id table is complete, since Find depends on it. Array elements are
        // covered too, as Close has moved them into this table.
        for (Value& v : g_.values) {
            if (!v.isReference)
                continue;
            const Object* target = g_.Find(v.refId);
            if (!target)
                return Fail(v.offset, "MemberReference",
                            "IdRef " + std::to_string(v.refId) + " names no object");
            v.object = static_cast<std::uint32_t>(target - g_.objects.data());
        }
        // Tested last, when Find can answer. Offset 1 is where RootId lies, right after the
        // header's code byte.
        if (!g_.Root())
            return Fail(1, "SerializationHeaderRecord",
                        "RootId " + std::to_string(g_.rootId) + " names no object");
        return true;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    // The next unread byte. It moves forward only; nothing is read twice except by way of the
    // saved start offsets.
    std::size_t pos_ = 0;
    Graph& g_;
    Error* err_;
    const Limits& limits_;
    std::uint8_t context_ = kNoRecord; // record code being read, for messages
    std::string_view subject_;         // name of the member being read
    IdMap libraryIds_;
    IdMap classIds_;
    std::vector<Frame>& stack_;
    std::vector<std::vector<Value>>& scratch_;
    // Table bytes made so far, and how many the input allows.
    std::size_t charged_ = 0;
    std::size_t budget_ = 0;
};

} // namespace

// On failure `graph` keeps whatever was read up to that point, possibly with unresolved
// references, so its contents are meant for use only after true.
bool Read(std::span<const std::uint8_t> bytes, Graph& graph, Error* error, const Limits& limits) {
    // One per thread, so parallel reads into different graphs share no buffers.
    thread_local Workspace ws;
    const bool ok = Parser(bytes, graph, error, limits, ws).Run();
    // Runs after failures too. The Parser, which holds references into the workspace, is already
    // gone by the end of the previous statement.
    ws.Trim();
    return ok;
}

void TrimGraph(Graph& g) {
    // Roughly 256 KiB of tables is kept; a larger graph's memory is given back.
    const std::size_t bytes =
        g.values.capacity() * sizeof(Value) + g.objects.capacity() * sizeof(Object) +
        g.members.capacity() * sizeof(Member) + g.dense.capacity() * sizeof(std::uint32_t) +
        g.byId.capacity() * sizeof(g.byId[0]) + g.elements.capacity() * sizeof(TypeInfo);
    // Measured by capacity, because Clear empties the tables but keeps their memory. Either way
    // the graph's contents are gone afterwards.
    if (bytes > (std::size_t{256} << 10))
        g = Graph{};
    else
        g.Clear();
}

} // namespace engine::nrbf
