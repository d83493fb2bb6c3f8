/*
 * Maps the members of a decoded class instance onto a caller's list of MemberSpec and hands back
 * pointers to their values. BindObjectSlow runs when the inline BindObject finds no cached class
 * or a value that does not fit; it checks the class name through ExpectClass and then lets Match
 * do the work. BindMembers enters Match directly, without a name check or a cache. The pointers in
 * out lead into the graph's value table, so they hold only while that table stays unchanged.
 */
#include "engine/nrbf/Bind.h"

#include <string>

namespace engine::nrbf {

namespace {

std::string_view ExpectName(Expect x) {
    switch (x) {
    case Expect::Boolean:
        return "Boolean";
    case Expect::Int32:
        return "Int32";
    case Expect::Double:
        return "Double";
    case Expect::String:
        return "String";
    case Expect::Reference:
        return "an object";
    }
    return "?";
}

// None for String and Reference; DeclaredOk asks only for the three scalar kinds.
PrimitiveType PrimitiveOf(Expect x) {
    switch (x) {
    case Expect::Boolean:
        return PrimitiveType::Boolean;
    case Expect::Int32:
        return PrimitiveType::Int32;
    case Expect::Double:
        return PrimitiveType::Double;
    default:
        return PrimitiveType::None;
    }
}

bool DeclaredOk(const TypeInfo& t, const MemberSpec& s) {
    // Untyped members pass too, so for both cases the ValueFits test in Match is what settles the
    // type.
    if (!t.known || t.type == BinaryType::Object)
        return true; // the value record carries the type
    switch (s.expect) {
    case Expect::Boolean:
    case Expect::Int32:
    case Expect::Double:
        return t.type == BinaryType::Primitive && t.primitive == PrimitiveOf(s.expect);
    case Expect::String:
        return t.type == BinaryType::String;
    case Expect::Reference:
        if (t.type == BinaryType::Class || t.type == BinaryType::SystemClass)
            return s.typeName.empty() || t.className == s.typeName;
        // An ObjectArray declaration carries no class name to compare, so the spec's "[]" suffix
        // decides: "Velmo.Data.SlotData[]" passes, an empty typeName does not.
        return t.type == BinaryType::ObjectArray && s.typeName.ends_with("[]");
    }
    return false;
}

std::string DescribeValue(const Graph& g, const Value& v) {
    switch (v.kind) {
    case Value::Kind::Null:
    case Value::Kind::NullRun:
        return "null";
    case Value::Kind::Primitive:
        return std::string(PrimitiveName(v.primitive));
    case Value::Kind::Object: {
        const Object& o = g.objects[v.object];
        if (o.kind == Object::Kind::String)
            return "a string";
        if (o.kind == Object::Kind::Array)
            return "an array";
        // Only class instances get here; an array's info indexes Graph::elements, so ClassOf would
        // look in the wrong table.
        return "an instance of " + std::string(g.ClassOf(o).name);
    }
    }
    return "?";
}

// The record a value was read from, for error messages.
std::string_view ValueRecord(const Graph& g, const Value& v, std::string_view enclosing) {
    // Tested first because a resolved reference also has Kind::Object and would otherwise be
    // reported under its target's record.
    if (v.isReference)
        return "MemberReference";
    if (v.kind == Value::Kind::Null)
        return "ObjectNull";
    if (v.kind == Value::Kind::Object)
        return RecordName(static_cast<std::uint8_t>(g.objects[v.object].record));
    return enclosing;
}

} // namespace

bool ExpectClass(const Graph& g, const Object* obj, std::string_view className, const Value& where,
                 Error* error) {
    // A null obj covers null values and primitives. The kind is tested before ClassOf for the same
    // reason as in DescribeValue.
    if (obj && obj->kind == Object::Kind::Class && g.ClassOf(*obj).name == className)
        return true;
    return Fail(error, where.offset, ValueRecord(g, where, "value"),
                "expected an instance of " + std::string(className) + ", found " + DescribeValue(g, where));
}

namespace {

// Needs room in out for each spec. On failure out may be partly filled and the cache is left as it
// was.
bool Match(const Graph& g, const Object& obj, std::span<const MemberSpec> specs, std::span<const Value*> out,
           BindCache* cache, Error* error) {
    const ClassInfo& cls = g.ClassOf(obj);
    const std::span<const Member> members = g.MembersOf(cls);
    const std::span<const Value> values = g.ValuesOf(obj);
    const std::string_view record = RecordName(static_cast<std::uint8_t>(obj.record));
    const auto owner = [&] { return " of " + std::string(cls.name); };
    std::array<std::uint8_t, 16> specOf{};
    // A non-null entry means "already seen" below, so pointers left by an earlier object or by
    // BindObject's fast loop must go first.
    for (auto& o : out)
        o = nullptr;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        // Members usually come in the order of the specs; look there first.
        std::size_t k = i < specs.size() && specs[i].name == m.name ? i : 0;
        // With specs A, B, C and members A, C, B, member 1 misses its first guess, restarts at 0
        // and stops at k = 2.
        while (k < specs.size() && specs[k].name != m.name)
            ++k;
        if (k == specs.size())
            return Fail(error, obj.offset, record, "unknown member '" + std::string(m.name) + "'" + owner());
        if (out[k])
            return Fail(error, obj.offset, record,
                        "member '" + std::string(m.name) + "'" + owner() + " appears twice");
        const MemberSpec& s = specs[k];
        if (!DeclaredOk(m.type, s))
            return Fail(error, obj.offset, record,
                        "member '" + std::string(m.name) + "'" + owner() + " is not declared as " +
                            std::string(s.typeName.empty() ? ExpectName(s.expect) : s.typeName));
        const Value& v = values[i];
        if (!ValueFits(g, v, s.expect))
            return Fail(error, v.offset, ValueRecord(g, v, record),
                        "member '" + std::string(m.name) + "'" + owner() + " holds " + DescribeValue(g, v) +
                            ", expected " + std::string(ExpectName(s.expect)));
        out[k] = &v;
        if (i < specOf.size())
            specOf[i] = static_cast<std::uint8_t>(k);
    }
    for (std::size_t k = 0; k < specs.size(); ++k)
        if (!out[k])
            return Fail(error, obj.offset, record,
                        "member '" + std::string(specs[k].name) + "'" + owner() + " is missing");
    // Stored only after a full match, and only if specOf covers all members: a class of 17 is
    // matched by name each time. The entry records neither graph nor specs, so one cache must
    // serve one graph and one spec list.
    if (cache && members.size() <= specOf.size()) {
        cache->classIndex = obj.info;
        cache->specOf = specOf;
    }
    return true;
}

} // namespace

bool BindMembers(const Graph& g, const Object& obj, std::span<const MemberSpec> specs,
                 std::span<const Value*> out, Error* error) {
    return Match(g, obj, specs, out, nullptr, error);
}

bool BindObjectSlow(const Graph& g, const Value& where, std::string_view className,
                    std::span<const MemberSpec> specs, std::span<const Value*> out, BindCache& cache,
                    Error* error) {
    const Object* obj = g.Deref(where);
    // This class passed the name check when it was cached, so Match is rerun only to build the
    // message that the fast loop lacks.
    if (obj && obj->kind == Object::Kind::Class && obj->info == cache.classIndex)
        return Match(g, *obj, specs, out, nullptr, error); // a value does not fit: say which
    return ExpectClass(g, obj, className, where, error) && Match(g, *obj, specs, out, &cache, error);
}

} // namespace engine::nrbf
