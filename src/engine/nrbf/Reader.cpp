#include "engine/nrbf/Reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

namespace engine::nrbf {

void Graph::Clear() {
    rootId = headerId = 0;
    libraries.clear();
    classes.clear();
    members.clear();
    objects.clear();
    values.clear();
    byId.clear();
}

const Object* Graph::Find(std::int32_t id) const {
    auto it = std::lower_bound(byId.begin(), byId.end(), id,
                               [](const auto& e, std::int32_t v) { return e.first < v; });
    return it != byId.end() && it->first == id ? &objects[it->second] : nullptr;
}

namespace {

// Id -> index; a flat list while small (the usual case), a hash map once it grows, so a
// hostile stream with thousands of class records cannot make lookups quadratic.
class IdMap {
public:
    void Clear() {
        small_.clear();
        big_.clear();
    }
    bool Insert(std::int32_t id, std::uint32_t index) {
        if (big_.empty() && small_.size() < 16) {
            for (const auto& e : small_)
                if (e.first == id)
                    return false;
            small_.emplace_back(id, index);
            return true;
        }
        if (big_.empty())
            big_.insert(small_.begin(), small_.end());
        return big_.emplace(id, index).second;
    }
    const std::uint32_t* Find(std::int32_t id) const {
        if (big_.empty()) {
            for (const auto& e : small_)
                if (e.first == id)
                    return &e.second;
            return nullptr;
        }
        auto it = big_.find(id);
        return it == big_.end() ? nullptr : &it->second;
    }

private:
    std::vector<std::pair<std::int32_t, std::uint32_t>> small_;
    std::unordered_map<std::int32_t, std::uint32_t> big_;
};

struct Frame {
    std::uint32_t object = 0;
    std::uint32_t remaining = 0; // member values or array elements still to read
    std::uint32_t member = 0;    // next member (classes)
    bool array = false;
};

constexpr int FixedSize(PrimitiveType t) {
    switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
        return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
        return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
        return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
        return 8;
    default:
        return 0; // variable (Char, Decimal) or invalid
    }
}

bool ValidMemberPrimitive(std::uint8_t t) {
    return t >= 1 && t <= 16 && t != 4;
}

bool ValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= n)
            return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += n + 1;
    }
    return true;
}

class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, Graph& g, Error* err, const Limits& limits)
        : data_(bytes.data()), size_(bytes.size()), g_(g), err_(err), limits_(limits) {}

    bool Run() {
        g_.Clear();
        if (!Header())
            return false;
        for (;;) {
            if (stack_.empty()) {
                const std::size_t at = pos_;
                context_ = {};
                std::uint8_t code;
                if (!U8(code, at, "the next record (no MessageEnd)"))
                    return false;
                if (code == static_cast<std::uint8_t>(RecordType::MessageEnd)) {
                    if (pos_ != size_)
                        return Fail(pos_, "MessageEnd",
                                    "trailing data after the end of the stream (" +
                                        std::to_string(size_ - pos_) + " bytes)");
                    return Resolve();
                }
                if (code == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                    if (!LibraryRecord(at))
                        return false;
                    continue;
                }
                std::uint32_t index;
                if (!ObjectRecord(code, at, index))
                    return false;
                continue;
            }
            if (!Step())
                return false;
        }
    }

private:
    // ---- failures -------------------------------------------------------------------
    bool Fail(std::size_t at, std::string_view record, std::string message) {
        if (err_) {
            err_->offset = at;
            err_->record = std::string(record);
            err_->message = std::move(message);
        }
        return false;
    }
    bool FailCode(std::size_t at, std::uint8_t code, std::string message) {
        const std::string_view name = RecordName(code);
        if (!name.empty())
            return Fail(at, name, std::move(message));
        char buf[24];
        std::snprintf(buf, sizeof buf, "record 0x%02X", code);
        return Fail(at, buf, std::move(message));
    }

    std::size_t Left() const { return size_ - pos_; }

    // ---- primitive reads ------------------------------------------------------------
    bool Need(std::size_t n, std::size_t at, std::string_view what) {
        if (Left() >= n)
            return true;
        return Fail(at, context_, "unexpected end of data reading " + std::string(what));
    }
    bool U8(std::uint8_t& v, std::size_t at, std::string_view what) {
        if (!Need(1, at, what))
            return false;
        v = data_[pos_++];
        return true;
    }
    template <class T> bool Raw(T& v, std::string_view what) {
        if (!Need(sizeof(T), pos_, what))
            return false;
        std::memcpy(&v, data_ + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    bool I32(std::int32_t& v, std::string_view what) { return Raw(v, what); }

    bool String(std::string_view& s, std::string_view what) {
        const std::size_t at = pos_;
        std::uint32_t len = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b;
            if (!U8(b, at, what))
                return false;
            if (i == 4 && (b & 0xF8))
                return Fail(at, context_,
                            "length prefix of " + std::string(what) + " is not a valid 31-bit length");
            len |= std::uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80))
                break;
        }
        if (len > Left())
            return Fail(at, context_,
                        std::string(what) + " of " + std::to_string(len) + " bytes exceeds the " +
                            std::to_string(Left()) + " bytes left");
        s = std::string_view(reinterpret_cast<const char*>(data_ + pos_), len);
        if (!ValidUtf8(s))
            return Fail(at, context_, std::string(what) + " is not valid UTF-8");
        pos_ += len;
        return true;
    }

    bool Primitive(PrimitiveType t, Value& v, std::string_view what) {
        v.kind = Value::Kind::Primitive;
        v.primitive = t;
        v.offset = pos_;
        switch (t) {
        case PrimitiveType::Boolean: {
            std::uint8_t b;
            if (!U8(b, pos_, what))
                return false;
            v.integer = b != 0;
            return true;
        }
        case PrimitiveType::Byte: {
            std::uint8_t b;
            if (!U8(b, pos_, what))
                return false;
            v.integer = b;
            return true;
        }
        case PrimitiveType::SByte: {
            std::int8_t b;
            if (!Raw(b, what))
                return false;
            v.integer = b;
            return true;
        }
        case PrimitiveType::Int16: {
            std::int16_t x;
            if (!Raw(x, what))
                return false;
            v.integer = x;
            return true;
        }
        case PrimitiveType::UInt16: {
            std::uint16_t x;
            if (!Raw(x, what))
                return false;
            v.integer = x;
            return true;
        }
        case PrimitiveType::Int32: {
            std::int32_t x;
            if (!Raw(x, what))
                return false;
            v.integer = x;
            return true;
        }
        case PrimitiveType::UInt32: {
            std::uint32_t x;
            if (!Raw(x, what))
                return false;
            v.integer = x;
            return true;
        }
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: {
            std::int64_t x;
            if (!Raw(x, what))
                return false;
            v.integer = x;
            return true;
        }
        case PrimitiveType::Single: {
            float x;
            if (!Raw(x, what))
                return false;
            v.real = x;
            return true;
        }
        case PrimitiveType::Double: {
            double x;
            if (!Raw(x, what))
                return false;
            v.real = x;
            return true;
        }
        case PrimitiveType::Decimal:
            return String(v.text, what);
        case PrimitiveType::Char: {
            // One UTF-8 encoded character.
            const std::size_t at = pos_;
            std::uint8_t lead;
            if (!U8(lead, at, what))
                return false;
            const std::size_t n = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
            if (!Need(n, at, what))
                return false;
            const std::string_view s(reinterpret_cast<const char*>(data_ + at), n + 1);
            if (!ValidUtf8(s))
                return Fail(at, context_, std::string(what) + " is not a valid UTF-8 character");
            pos_ += n;
            std::uint32_t cp = n == 0 ? lead : lead & (0x3F >> n);
            for (std::size_t i = 1; i <= n; ++i)
                cp = (cp << 6) | (data_[at + i] & 0x3F);
            v.integer = cp;
            return true;
        }
        default:
            break;
        }
        return Fail(pos_, context_,
                    std::string(what) + " has the invalid primitive type " +
                        std::to_string(static_cast<int>(t)));
    }

    // ---- records ----------------------------------------------------------------------
    bool Header() {
        context_ = "SerializationHeaderRecord";
        std::uint8_t code;
        if (!U8(code, 0, "record type"))
            return false;
        if (code != 0)
            return FailCode(0, code, "the stream does not start with a SerializationHeaderRecord");
        std::int32_t major, minor;
        if (!I32(g_.rootId, "RootId") || !I32(g_.headerId, "HeaderId") || !I32(major, "MajorVersion") ||
            !I32(minor, "MinorVersion"))
            return false;
        if (major != 1 || minor != 0)
            return Fail(9, context_,
                        "version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
        return true;
    }

    bool NewId(std::int32_t& id, std::size_t at) {
        if (!I32(id, "ObjectId"))
            return false;
        if (id == 0)
            return Fail(at, context_, "object id 0 is not allowed");
        return true;
    }

    bool LibraryRecord(std::size_t at) {
        context_ = "BinaryLibrary";
        Library lib;
        lib.offset = at;
        if (!I32(lib.id, "LibraryId") || !String(lib.name, "LibraryName"))
            return false;
        if (!libraryIds_.Insert(lib.id, static_cast<std::uint32_t>(g_.libraries.size())))
            return Fail(at, context_, "library id " + std::to_string(lib.id) + " is defined twice");
        g_.libraries.push_back(lib);
        return true;
    }

    bool KnownLibrary(std::int32_t id, std::size_t at) {
        if (libraryIds_.Find(id))
            return true;
        return Fail(at, context_,
                    "library id " + std::to_string(id) + " has no BinaryLibrary record before it");
    }

    bool AdditionalInfo(TypeInfo& t, std::string_view member) {
        const std::size_t at = pos_;
        switch (t.type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: {
            std::uint8_t p;
            if (!U8(p, at, "PrimitiveTypeEnum"))
                return false;
            if (!ValidMemberPrimitive(p))
                return Fail(at, context_,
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
        default:
            return true;
        }
    }

    // Reads a class, array or string record that defines an object. `index` is the new
    // object; a frame is pushed when member values or elements follow.
    bool ObjectRecord(std::uint8_t code, std::size_t at, std::uint32_t& index) {
        const auto type = static_cast<RecordType>(code);
        context_ = RecordName(code);
        Object o;
        o.record = type;
        o.offset = at;
        switch (type) {
        case RecordType::ClassWithId: {
            std::int32_t meta;
            if (!NewId(o.id, at) || !I32(meta, "MetadataId"))
                return false;
            const std::uint32_t* cls = classIds_.Find(meta);
            if (!cls)
                return Fail(at, context_,
                            "MetadataId " + std::to_string(meta) + " names no earlier class record");
            o.kind = Object::Kind::Class;
            o.classIndex = g_.objects[*cls].classIndex;
            break;
        }
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
            if (!ClassRecord(type, at, o))
                return false;
            break;
        case RecordType::BinaryObjectString:
            o.kind = Object::Kind::String;
            if (!NewId(o.id, at) || !String(o.text, "string value"))
                return false;
            break;
        case RecordType::BinaryArray:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleString:
            if (!ArrayRecord(type, at, o))
                return false;
            break;
        case RecordType::MethodCall:
        case RecordType::MethodReturn:
            return FailCode(at, code, "remoting calls are not supported");
        default:
            if (RecordName(code).empty())
                return FailCode(at, code, "unknown record type");
            return FailCode(at, code, "not allowed here");
        }
        index = static_cast<std::uint32_t>(g_.objects.size());
        g_.objects.push_back(o);
        if (o.kind == Object::Kind::Class && type != RecordType::ClassWithId &&
            !classIds_.Insert(o.id, index))
            return Fail(at, context_, "object id " + std::to_string(o.id) + " is defined twice");

        if (o.kind == Object::Kind::String)
            return true;
        Frame f;
        f.object = index;
        if (o.kind == Object::Kind::Class) {
            f.remaining = g_.classes[o.classIndex].memberCount;
            if (f.remaining > Left())
                return Fail(at, context_,
                            std::to_string(f.remaining) + " member values cannot fit in the " +
                                std::to_string(Left()) + " bytes left");
        } else {
            f.array = true;
            f.remaining = o.length;
            if (o.element.type == BinaryType::Primitive)
                return PrimitiveElements(index);
        }
        return Push(f, at);
    }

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
        if (count < 0 || static_cast<std::size_t>(count) > Left() / minBytes)
            return Fail(at, context_,
                        "MemberCount " + std::to_string(count) + " does not fit in the " +
                            std::to_string(Left()) + " bytes left");
        c.firstMember = static_cast<std::uint32_t>(g_.members.size());
        c.memberCount = static_cast<std::uint32_t>(count);
        for (std::int32_t i = 0; i < count; ++i) {
            Member m;
            m.type.known = typed;
            if (!String(m.name, "member name"))
                return false;
            g_.members.push_back(m);
        }
        if (typed) {
            Member* ms = g_.members.data() + c.firstMember;
            for (std::int32_t i = 0; i < count; ++i) {
                const std::size_t tat = pos_;
                std::uint8_t bt;
                if (!U8(bt, tat, "BinaryTypeEnum"))
                    return false;
                if (bt > 7)
                    return Fail(tat, context_,
                                "member '" + std::string(ms[i].name) + "' has the invalid BinaryTypeEnum " +
                                    std::to_string(bt));
                ms[i].type.type = static_cast<BinaryType>(bt);
            }
            for (std::int32_t i = 0; i < count; ++i)
                if (!AdditionalInfo(ms[i].type, ms[i].name))
                    return false;
        }
        if (!system) {
            const std::size_t lat = pos_;
            if (!I32(c.libraryId, "LibraryId") || !KnownLibrary(c.libraryId, lat))
                return false;
        }
        o.classIndex = static_cast<std::uint32_t>(g_.classes.size());
        g_.classes.push_back(c);
        return true;
    }

    bool ArrayRecord(RecordType type, std::size_t at, Object& o) {
        o.kind = Object::Kind::Array;
        std::int32_t length = 0;
        if (!NewId(o.id, at))
            return false;
        if (type == RecordType::BinaryArray) {
            std::uint8_t shape;
            std::int32_t rank;
            if (!U8(shape, pos_, "BinaryArrayTypeEnum") || !I32(rank, "Rank"))
                return false;
            if (shape != static_cast<std::uint8_t>(BinaryArrayType::Single) || rank != 1)
                return Fail(at, context_,
                            "only single-dimension arrays are supported (type " + std::to_string(shape) +
                                ", rank " + std::to_string(rank) + ")");
            std::uint8_t bt;
            if (!I32(length, "Lengths") || !U8(bt, pos_, "TypeEnum"))
                return false;
            if (bt > 7)
                return Fail(at, context_, "invalid element BinaryTypeEnum " + std::to_string(bt));
            o.element.type = static_cast<BinaryType>(bt);
            if (!AdditionalInfo(o.element, "element"))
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
                    return Fail(pat, context_, "invalid element primitive type " + std::to_string(p));
                o.element.type = BinaryType::Primitive;
                o.element.primitive = static_cast<PrimitiveType>(p);
            } else {
                o.element.type =
                    type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
            }
        }
        if (length < 0 || static_cast<std::uint32_t>(length) > limits_.maxArrayLength)
            return Fail(at, context_,
                        "array length " + std::to_string(length) + " is outside 0.." +
                            std::to_string(limits_.maxArrayLength));
        if (o.element.type == BinaryType::Primitive) {
            const int size = FixedSize(o.element.primitive);
            const std::size_t need =
                static_cast<std::size_t>(length) * static_cast<std::size_t>(size ? size : 1);
            if (need > Left())
                return Fail(at, context_,
                            std::to_string(length) + " elements cannot fit in the " + std::to_string(Left()) +
                                " bytes left");
        }
        o.length = static_cast<std::uint32_t>(length);
        return true;
    }

    bool PrimitiveElements(std::uint32_t index) {
        Object& o = g_.objects[index];
        o.firstValue = static_cast<std::uint32_t>(g_.values.size());
        o.valueCount = o.length;
        const PrimitiveType t = o.element.primitive;
        for (std::uint32_t i = 0; i < o.valueCount; ++i) {
            Value v;
            if (!Primitive(t, v, "array element"))
                return false;
            g_.values.push_back(v);
        }
        return true;
    }

    bool Push(const Frame& f, std::size_t at) {
        if (stack_.size() >= limits_.maxDepth)
            return Fail(at, context_, "records nested deeper than " + std::to_string(limits_.maxDepth));
        if (scratch_.size() <= stack_.size())
            scratch_.emplace_back();
        scratch_[stack_.size()].clear();
        stack_.push_back(f);
        return f.remaining ? true : Pop();
    }

    // The innermost object is complete: move its values into the graph.
    bool Pop() {
        while (!stack_.empty() && stack_.back().remaining == 0) {
            std::vector<Value>& vals = scratch_[stack_.size() - 1];
            Object& o = g_.objects[stack_.back().object];
            o.firstValue = static_cast<std::uint32_t>(g_.values.size());
            o.valueCount = static_cast<std::uint32_t>(vals.size());
            g_.values.insert(g_.values.end(), vals.begin(), vals.end());
            vals.clear();
            stack_.pop_back();
        }
        return true;
    }

    // Reads the next member value or array element of the innermost object.
    bool Step() {
        const std::size_t depth = stack_.size() - 1;
        Frame& f = stack_[depth];
        const Object& o = g_.objects[f.object];
        context_ = RecordName(static_cast<std::uint8_t>(o.record));
        if (!f.array) {
            const ClassInfo& c = g_.classes[o.classIndex];
            const Member& m = g_.members[c.firstMember + f.member];
            if (m.type.known && m.type.type == BinaryType::Primitive) {
                Value v;
                if (!Primitive(m.type.primitive, v, "member '" + std::string(m.name) + "'"))
                    return false;
                scratch_[depth].push_back(v);
                ++f.member;
                --f.remaining;
                return Pop();
            }
        }
        return ValueRecord(depth);
    }

    bool ValueRecord(std::size_t depth) {
        const bool inArray = stack_[depth].array;
        for (;;) {
            const std::size_t at = pos_;
            std::uint8_t code;
            if (!U8(code, at, inArray ? "array element" : "member value"))
                return false;
            const auto type = static_cast<RecordType>(code);
            Value v;
            v.offset = at;
            switch (type) {
            case RecordType::BinaryLibrary:
                if (!LibraryRecord(at))
                    return false;
                continue; // the value itself follows
            case RecordType::ObjectNull:
                v.kind = Value::Kind::Null;
                return Store(depth, v, 1);
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                context_ = RecordName(code);
                if (!inArray)
                    return Fail(at, context_, "null runs are only allowed in arrays");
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
                if (n < 1 || n > stack_[depth].remaining)
                    return Fail(at, context_,
                                "NullCount " + std::to_string(n) + " is outside 1.." +
                                    std::to_string(stack_[depth].remaining) + " (the elements left)");
                v.kind = Value::Kind::NullRun;
                v.count = static_cast<std::uint32_t>(n);
                return Store(depth, v, v.count);
            }
            case RecordType::MemberReference:
                context_ = "MemberReference";
                v.kind = Value::Kind::Object;
                v.isReference = true;
                if (!I32(v.refId, "IdRef"))
                    return false;
                return Store(depth, v, 1);
            case RecordType::MemberPrimitiveTyped: {
                context_ = "MemberPrimitiveTyped";
                const std::size_t pat = pos_;
                std::uint8_t p;
                if (!U8(p, pat, "PrimitiveTypeEnum"))
                    return false;
                if (!ValidMemberPrimitive(p))
                    return Fail(pat, context_, "invalid primitive type " + std::to_string(p));
                if (!Primitive(static_cast<PrimitiveType>(p), v, "value"))
                    return false;
                v.offset = at;
                return Store(depth, v, 1);
            }
            case RecordType::SerializedStreamHeader:
            case RecordType::MessageEnd:
                return FailCode(at, code,
                                std::string("found where ") +
                                    (inArray ? "an array element" : "a member value") + " was expected");
            default:
                break;
            }
            // An object written in place of its reference.
            std::uint32_t index;
            const std::size_t before = stack_.size();
            v.kind = Value::Kind::Object;
            v.object = static_cast<std::uint32_t>(g_.objects.size());
            // Reserve the parent's slot first: ObjectRecord may push (and even pop) a frame.
            Frame& parent = stack_[depth];
            --parent.remaining;
            if (!parent.array)
                ++parent.member;
            scratch_[depth].push_back(v);
            if (!ObjectRecord(code, at, index))
                return false;
            // A child with nothing to read was popped at once; finish the parent if it is done.
            return stack_.size() == before ? Pop() : true;
        }
    }

    bool Store(std::size_t depth, const Value& v, std::uint32_t slots) {
        Frame& f = stack_[depth];
        scratch_[depth].push_back(v);
        f.remaining -= slots;
        if (!f.array)
            ++f.member;
        return Pop();
    }

    // ---- after the last record ------------------------------------------------------
    bool Resolve() {
        auto& ids = g_.byId;
        ids.reserve(g_.objects.size());
        for (std::uint32_t i = 0; i < g_.objects.size(); ++i)
            ids.emplace_back(g_.objects[i].id, i);
        std::sort(ids.begin(), ids.end());
        for (std::size_t i = 1; i < ids.size(); ++i) {
            if (ids[i].first == ids[i - 1].first) {
                const Object& later = g_.objects[std::max(ids[i].second, ids[i - 1].second)];
                return FailCode(later.offset, static_cast<std::uint8_t>(later.record),
                                "object id " + std::to_string(later.id) + " is defined twice");
            }
        }
        for (Value& v : g_.values) {
            if (!v.isReference)
                continue;
            const Object* target = g_.Find(v.refId);
            if (!target)
                return Fail(v.offset, "MemberReference",
                            "IdRef " + std::to_string(v.refId) + " names no object");
            v.object = static_cast<std::uint32_t>(target - g_.objects.data());
        }
        if (!g_.Root())
            return Fail(1, "SerializationHeaderRecord",
                        "RootId " + std::to_string(g_.rootId) + " names no object");
        return true;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    Graph& g_;
    Error* err_;
    const Limits& limits_;
    std::string_view context_;
    IdMap libraryIds_;
    IdMap classIds_;
    std::vector<Frame> stack_;
    std::vector<std::vector<Value>> scratch_;
};

} // namespace

bool Read(std::span<const std::uint8_t> bytes, Graph& graph, Error* error, const Limits& limits) {
    Parser p(bytes, graph, error, limits);
    return p.Run();
}

} // namespace engine::nrbf
