#include "engine/nrbf/Reader.h"

#include "engine/nrbf/Writer.h"
#include "support/StreamBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace engine::nrbf;

namespace {

// Keeps the bytes alive: the graph's strings are views into them.
struct Decoded {
    // Kept beside the graph so that both move together: moving a vector keeps its heap buffer, so
    // the views in g stay valid. A copied Decoded would still view the bytes of the one it was
    // copied from.
    std::vector<std::uint8_t> bytes;
    bool ok = false;
    Graph g;
    Error err;
};

// The bytes go into the result first and are read from there, because a graph read from the
// caller's buffer would dangle once that buffer died.
Decoded Decode(std::vector<std::uint8_t> bytes, const Limits& limits = {}) {
    Decoded d;
    d.bytes = std::move(bytes);
    d.ok = Read(d.bytes, d.g, &d.err, limits);
    return d;
}

// Members and values run in parallel, so the index of a name among the class's members is also the
// index of its value. Use it for class objects only, as array elements have no names. The result
// refers into the graph, which must outlive it. A missing name fails the test but lets it run on.
const Value& MemberValue(const Graph& g, const Object& o, std::string_view name) {
    const auto members = g.MembersOf(g.ClassOf(o));
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].name == name)
            return g.ValuesOf(o)[i];
    ADD_FAILURE() << "no member " << name;
    // Static, so the returned reference stays valid after the call.
    static Value none;
    return none;
}

// Root "R" (id 1) of ClassWithMembersAndTypes with one Object-typed member "m" whose value
// record is `value`, then `after` at top level.
std::vector<std::uint8_t> RootWithObjectMember(const std::vector<std::uint8_t>& value,
                                               const std::vector<std::uint8_t>& after = {}) {
    StreamBuilder s;
    // The root takes 1 (type) + 4 (id) + 2 ("R") + 4 (count) + 2 ("m") + 1 (member type) + 4
    // (library) = 18 bytes, so `value` starts at 17 + 9 + 18 = 44. The bad cases that expect
    // rootAt + 18 depend on this layout.
    s.header().library(2).u8(5).i32(1).str("R").i32(1).str("m").u8(2).i32(2);
    s.b.insert(s.b.end(), value.begin(), value.end());
    s.b.insert(s.b.end(), after.begin(), after.end());
    s.end();
    return s.b;
}

} // namespace

// Shapes other writers produce: untyped classes with typed value records, system classes,
// any library id and name, ids with gaps, negative ids, forward references, inline objects.
TEST(NrbfReader, AcceptsOtherWritersShapes) {
    // ClassWithMembers: no member types, so every value is a record.
    StreamBuilder s;
    s.header(7).library(99, "Some.Other, Version=9.9.9.9");
    // Id 7 matches the root id passed to header(7). After the three member names comes the library
    // id at once, with no type bytes between them.
    s.u8(3).i32(7).str("P").i32(3).str("n").str("s").str("later").i32(99);
    s.u8(8).u8(8).i32(-5);                                            // MemberPrimitiveTyped Int32
    s.u8(6).i32(1000).str("hé");                                      // inline BinaryObjectString
    s.u8(9).i32(-40);                                                 // forward reference to a negative id
    // A system class has no library id. Behind the member name come its type (0, primitive), the
    // primitive type (6, double) and the bare value without a record byte.
    s.u8(4).i32(-40).str("Sys").i32(1).str("d").u8(0).u8(6).f64(2.5); // SystemClassWithMembersAndTypes
    s.end();
    Decoded d = Decode(s.b);
    ASSERT_TRUE(d.ok) << d.err.ToString();
    const Object& root = *d.g.Root();
    EXPECT_EQ(d.g.ClassOf(root).name, "P");
    EXPECT_EQ(d.g.ClassOf(root).libraryId, 99);
    EXPECT_EQ(MemberValue(d.g, root, "n").integer, -5);
    EXPECT_EQ(MemberValue(d.g, root, "n").primitive, PrimitiveType::Int32);
    EXPECT_EQ(d.g.Deref(MemberValue(d.g, root, "s"))->text, "hé");
    const Object* later = d.g.Deref(MemberValue(d.g, root, "later"));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->id, -40);
    EXPECT_EQ(d.g.ClassOf(*later).name, "Sys");
    EXPECT_EQ(MemberValue(d.g, *later, "d").real, 2.5);
}

// Five element records fill the seven slots: 1 + 2 + 1 + 2 + 1 = 7. The array is complete by count
// alone, so the string with id 40 after it is a top-level record, and the element that names it is
// a forward reference.
TEST(NrbfReader, ArraysWithNullRunsAndReferencesBothWays) {
    StreamBuilder s;
    s.header().library(5);
    s.u8(6).i32(30).str("early"); // a string defined before anything refers to it
    // Root: one Object member holding an ArraySingleObject reference.
    s.u8(5).i32(1).str("R").i32(1).str("a").u8(2).i32(5).u8(9).i32(20);
    s.u8(16).i32(20).i32(7);                    // ArraySingleObject, 7 elements
    s.u8(9).i32(30);                            // backward reference
    s.u8(13).u8(2);                             // ObjectNullMultiple256: 2 nulls
    s.u8(9).i32(40);                            // forward reference
    s.u8(14).i32(2);                            // ObjectNullMultiple: 2 nulls
    s.u8(10);                                   // ObjectNull
    // The length is written in 7-bit groups, low group first, so 200 becomes 0xC8 0x01.
    s.u8(6).i32(40).str(std::string(200, 'x')); // two-byte length prefix
    s.end();
    Decoded d = Decode(s.b);
    ASSERT_TRUE(d.ok) << d.err.ToString();
    const Object* arr = d.g.Deref(MemberValue(d.g, *d.g.Root(), "a"));
    ASSERT_NE(arr, nullptr);
    ASSERT_EQ(arr->kind, Object::Kind::Array);
    EXPECT_EQ(arr->length, 7u);
    const auto el = d.g.ValuesOf(*arr);
    // A null run stays a single value with a count, so there are fewer values than `length`, and
    // el[i] is not array slot i: el[2] is the string in slot 3.
    ASSERT_EQ(el.size(), 5u);
    EXPECT_EQ(d.g.Deref(el[0])->text, "early");
    EXPECT_EQ(el[1].kind, Value::Kind::NullRun);
    EXPECT_EQ(el[1].count, 2u);
    EXPECT_EQ(d.g.Deref(el[2])->text, std::string(200, 'x'));
    EXPECT_EQ(el[3].count, 2u);
    EXPECT_EQ(el[4].kind, Value::Kind::Null);
}

TEST(NrbfReader, InlineObjectsLibrariesInValuePositionAndPrimitiveArrays) {
    StreamBuilder v;
    v.library(3, "Late"); // a library just before its first use
    // The type bytes of all members come first, then their extra information in the same order: 0
    // (primitive) and 7 (primitive array), then 8 and 8 (Int32 for both), then library id 3.
    v.u8(5).i32(8).str("Inner").i32(2).str("x").str("arr").u8(0).u8(7).u8(8).u8(8).i32(3);
    v.i32(42);                                         // x
    v.u8(15).i32(9).i32(3).u8(8).i32(1).i32(2).i32(3); // arr: ArraySinglePrimitive Int32
    Decoded d = Decode(RootWithObjectMember(v.b));
    ASSERT_TRUE(d.ok) << d.err.ToString();
    const Object* inner = d.g.Deref(MemberValue(d.g, *d.g.Root(), "m"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(d.g.ClassOf(*inner).name, "Inner");
    EXPECT_EQ(MemberValue(d.g, *inner, "x").integer, 42);
    const Object* arr = d.g.Deref(MemberValue(d.g, *inner, "arr"));
    ASSERT_NE(arr, nullptr);
    ASSERT_EQ(d.g.ValuesOf(*arr).size(), 3u);
    EXPECT_EQ(d.g.ValuesOf(*arr)[2].integer, 3);
}

// One malformed stream and the error it must give. The offset is either the start of the offending
// record or the exact field inside it, depending on the error, so it has to be worked out for each
// case.
struct BadCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t offset;
    const char* record;
    const char* message; // a part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class NrbfReaderRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(NrbfReaderRejects, NamesOffsetAndRecord) {
    const BadCase& c = GetParam();
    Limits limits;
    // Low enough for NestedTooDeep to reach it at a known offset, while the other streams stay
    // well below it.
    limits.maxDepth = 8;
    Decoded d = Decode(c.bytes, limits);
    ASSERT_FALSE(d.ok);
    EXPECT_EQ(d.err.offset, c.offset) << d.err.ToString();
    EXPECT_EQ(d.err.record, c.record) << d.err.ToString();
    EXPECT_NE(d.err.message.find(c.message), std::string::npos) << d.err.ToString();
}

namespace {

// The first builder is taken by value, so appending to it leaves the caller's stream as it was.
std::vector<std::uint8_t> Cat(StreamBuilder a, const StreamBuilder& b) {
    a.b.insert(a.b.end(), b.b.begin(), b.b.end());
    return a.b;
}

// Header + library 2 + root class "R" (id 1) with `members` Boolean members, values all 1.
StreamBuilder BoolRoot(int members = 1) {
    // The record is laid out in columns: all names, all type bytes (0, primitive), all primitive
    // types (1, Boolean), the library id, then the values. With one member the stream is 26 + 20 =
    // 46 bytes. MessageEnd is left out, so a case can append records and use size() as the offset
    // of the first one.
    StreamBuilder s;
    s.header().library(2).u8(5).i32(1).str("R").i32(members);
    for (int i = 0; i < members; ++i)
        s.str(std::string(1, char('a' + i)));
    for (int i = 0; i < members; ++i)
        s.u8(0);
    for (int i = 0; i < members; ++i)
        s.u8(1);
    s.i32(2);
    for (int i = 0; i < members; ++i)
        s.u8(1);
    return s;
}

// Object ids nested inline deeper than any limit: R{m: C{m: C{m: ...}}}, never closed.
std::vector<std::uint8_t> DeepNesting(int depth) {
    StreamBuilder s;
    // Each level below is 18 bytes long, which the offset expected by NestedTooDeep is built on.
    s.header().library(2);
    for (int i = 0; i < depth; ++i)
        s.u8(5).i32(i + 1).str("C").i32(1).str("m").u8(2).i32(2);
    return s.b;
}

std::vector<BadCase> BadCases() {
    const std::size_t rootAt = 17 + 9; // header + library(2, "Lib")
    std::vector<BadCase> v;
    v.push_back({"Empty", {}, 0, "SerializationHeaderRecord", "unexpected end"});
    v.push_back(
        {"NotAHeader", StreamBuilder().u8(5).i32(1).b, 0, "ClassWithMembersAndTypes", "does not start"});
    v.push_back({"Version2", StreamBuilder().u8(0).i32(1).i32(-1).i32(2).i32(0).b, 9,
                 "SerializationHeaderRecord", "version 2.0"});
    v.push_back({"NoMessageEnd", BoolRoot().b, BoolRoot().size(), "", "no MessageEnd"});
    v.push_back({"DuplicateObjectId", BoolRoot().u8(6).i32(1).str("s").end().b, BoolRoot().size(),
                 "BinaryObjectString", "object id 1 is defined twice"});
    v.push_back({"DuplicateLibraryId", BoolRoot().library(2).end().b, BoolRoot().size(), "BinaryLibrary",
                 "library id 2 is defined twice"});
    v.push_back({"DanglingReference", RootWithObjectMember(StreamBuilder().u8(9).i32(77).b), rootAt + 18,
                 "MemberReference", "IdRef 77 names no object"});
    v.push_back({"RootNamesNoObject", StreamBuilder().header(5).u8(6).i32(1).str("s").end().b, 1,
                 "SerializationHeaderRecord", "RootId 5"});
    v.push_back({"UnknownMetadataId", BoolRoot().u8(1).i32(3).i32(42).end().b, BoolRoot().size(),
                 "ClassWithId", "MetadataId 42"});
    v.push_back({"ClassWithIdOnAString", BoolRoot().u8(6).i32(3).str("s").u8(1).i32(4).i32(3).end().b,
                 BoolRoot().size() + 7, "ClassWithId", "MetadataId 3"});
    v.push_back({"UnknownLibrary", StreamBuilder().header().u8(5).i32(1).str("R").i32(0).i32(9).end().b,
                 17 + 11, "ClassWithMembersAndTypes", "library id 9"});
    v.push_back({"StringLongerThanData",
                 StreamBuilder().header().u8(6).i32(1).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(7).b, 22,
                 "BinaryObjectString", "exceeds the 0 bytes left"});
    v.push_back({"LengthPrefixTooLong",
                 StreamBuilder().header().u8(6).i32(1).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x7F).b, 22,
                 "BinaryObjectString", "not a valid 31-bit length"});
    v.push_back({"InvalidUtf8", StreamBuilder().header().u8(6).i32(1).str("\xC3\x28").end().b, 22,
                 "BinaryObjectString", "not valid UTF-8"});
    v.push_back({"HugeMemberCount",
                 StreamBuilder().header().library(2).u8(5).i32(1).str("R").i32(0x7FFFFFFF).b, rootAt,
                 "ClassWithMembersAndTypes", "MemberCount 2147483647"});
    v.push_back({"HugeArray", StreamBuilder().header().u8(16).i32(1).i32(0x7FFFFFFF).b, 17,
                 "ArraySingleObject", "array length 2147483647"});
    v.push_back({"NegativeArrayLength", StreamBuilder().header().u8(16).i32(1).i32(-1).b, 17,
                 "ArraySingleObject", "array length -1"});
    v.push_back({"PrimitiveArrayLongerThanData", StreamBuilder().header().u8(15).i32(1).i32(1000).u8(9).b, 17,
                 "ArraySinglePrimitive", "1000 elements cannot fit"});
    v.push_back({"NullRunPastArrayEnd", StreamBuilder().header().u8(16).i32(1).i32(3).u8(13).u8(4).end().b,
                 26, "ObjectNullMultiple256", "NullCount 4"});
    v.push_back({"HugeNullRun", StreamBuilder().header().u8(16).i32(1).i32(3).u8(14).i32(0x7FFFFFFF).end().b,
                 26, "ObjectNullMultiple", "NullCount 2147483647"});
    v.push_back({"EmptyNullRun", StreamBuilder().header().u8(16).i32(1).i32(3).u8(13).u8(0).end().b, 26,
                 "ObjectNullMultiple256", "NullCount 0"});
    v.push_back({"NullRunAsMember", RootWithObjectMember(StreamBuilder().u8(13).u8(2).b), rootAt + 18,
                 "ObjectNullMultiple256", "only allowed in arrays"});
    v.push_back({"RankTwoArray",
                 StreamBuilder().header().u8(7).i32(1).u8(2).i32(2).i32(1).i32(1).u8(2).end().b, 17,
                 "BinaryArray", "only single-dimension"});
    v.push_back({"MethodCall", Cat(StreamBuilder().header(), StreamBuilder().u8(21).i32(0)), 17,
                 "BinaryMethodCall", "not supported"});
    v.push_back(
        {"UnknownRecord", StreamBuilder().header().u8(0x30).b, 17, "record 0x30", "unknown record type"});
    v.push_back({"ReferenceAtTopLevel", StreamBuilder().header().u8(9).i32(1).end().b, 17, "MemberReference",
                 "not allowed here"});
    v.push_back({"MessageEndInsideObject", RootWithObjectMember({}), rootAt + 18, "MessageEnd",
                 "a member value was expected"});
    v.push_back({"InvalidBinaryType",
                 StreamBuilder().header().library(2).u8(5).i32(1).str("R").i32(1).str("a").u8(9).b,
                 rootAt + 13, "ClassWithMembersAndTypes", "invalid BinaryTypeEnum 9"});
    v.push_back({"StringAsPrimitiveType",
                 StreamBuilder().header().library(2).u8(5).i32(1).str("R").i32(1).str("a").u8(0).u8(18).b,
                 rootAt + 14, "ClassWithMembersAndTypes", "invalid primitive type 18"});
    v.push_back({"ObjectIdZero", StreamBuilder().header().u8(6).i32(0).str("s").end().b, 17,
                 "BinaryObjectString", "object id 0"});
    v.push_back({"NestedTooDeep", DeepNesting(1000), 17 + 9 + 8 * 18, "ClassWithMembersAndTypes",
                 "nested deeper than 8"});
    // The root owes two more values after an inline object of three: five bytes at least,
    // and four are left. No slot is reserved for values the bytes cannot hold.
    v.push_back({"ValuesOwedPastTheBytesLeft",
                 StreamBuilder()
                     .header()
                     .library(2)
                     .u8(3)
                     .i32(1)
                     .str("R")
                     .i32(3)
                     .str("a")
                     .str("b")
                     .str("c")
                     .i32(2)
                     .u8(1)
                     .i32(2)
                     .i32(1)
                     .u8(10)
                     .u8(10)
                     .u8(10)
                     .u8(10)
                     .b,
                 rootAt + 21, "ClassWithId",
                 "3 member values cannot fit in the 4 bytes left (with the values still owed"});
    return v;
}

} // namespace

// The case name becomes part of the test's name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, NrbfReaderRejects, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every table entry is charged against the input's size before it is made: a stream whose
// tables would pass the budget stops at the record that would pass it, and a budget that
// the same stream fits is not in the way.
TEST(NrbfReader, TablesAreBoundedByTheInputsSize) {
    // A root of 20,000 Boolean members: 100 KB of stream, 1.6 MB of tables.
    constexpr int kMembers = 20000;
    StreamBuilder s;
    s.header().library(2).u8(5).i32(1).str("R").i32(kMembers);
    for (int i = 0; i < kMembers; ++i)
        s.str("m");
    for (int i = 0; i < 2 * kMembers; ++i)
        s.u8(i < kMembers ? 0 : 1);
    s.i32(2);
    for (int i = 0; i < kMembers; ++i)
        s.u8(1);
    const std::vector<std::uint8_t> bytes = s.end().b;
    Limits tight;
    tight.tableBytesPerInputByte = 1;
    Decoded d = Decode(bytes, tight);
    ASSERT_FALSE(d.ok);
    EXPECT_EQ(d.err.offset, 17u + 9u) << d.err.ToString();
    EXPECT_NE(d.err.message.find("bytes of tables (1 per byte of its " + std::to_string(bytes.size()) + ")"),
              std::string::npos)
        << d.err.ToString();
    Limits roomy;
    roomy.tableBytesPerInputByte = 24;
    EXPECT_TRUE(Decode(bytes, roomy).ok);
}

// A stream our writer made: every strict prefix is an error, never a crash or an accepted
// partial graph; bytes after MessageEnd are not read (BinaryFormatter stops there too).
TEST(NrbfReader, EveryTruncationFailsAndTheTailIsNotRead) {
    static constexpr MemberDef members[] = {{"n", BinaryType::Primitive, PrimitiveType::Int32, {}},
                                            {"s", BinaryType::String, PrimitiveType::None, {}}};
    static constexpr ClassDef cls{"C", members};
    std::vector<std::uint8_t> bytes;
    Writer w(bytes);
    w.Header();
    // Drawn before the library's id, because both come from one counter and the header names
    // object 1 as the root.
    const std::int32_t root = w.NewObjectId();
    const std::int32_t lib = w.Library("L");
    w.BeginClass(root, cls, lib);
    w.Int32(3);
    w.String("text");
    w.End();
    Graph g;
    ASSERT_TRUE(Read(bytes, g));
    // The longest prefix lacks only the MessageEnd byte. The same graph is passed to each read, so
    // a failed read must leave it fit for the next one.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Error e;
        EXPECT_FALSE(Read(std::span(bytes.data(), n), g, &e)) << "prefix of " << n << " bytes";
        EXPECT_LE(e.offset, n);
    }
    // A header's type byte, a second MessageEnd and a byte that is no record type: none of them
    // may change the result.
    for (std::uint8_t tail : {0x00, 0x0B, 0xFF}) {
        auto longer = bytes;
        longer.push_back(tail);
        Error e;
        ASSERT_TRUE(Read(longer, g, &e)) << e.ToString();
        // Strings in g view `longer`, which dies at the end of this pass, so g has to be checked
        // inside the loop.
        EXPECT_EQ(g.ValuesOf(*g.Root())[0].integer, 3);
    }
}

// Arrays written inline at every depth: each depth has its own element list, however deep
// the first array opens (a first array inside a class once indexed past the lists).
TEST(NrbfReader, ArraysInlineAtAnyDepth) {
    for (int classes = 1; classes <= 5; ++classes) {
        SCOPED_TRACE(classes);
        StreamBuilder s;
        s.header().library(2);
        // Each class is the value of the member before it, and the array becomes the value of the
        // last one. Nothing closes them: a record is complete once its declared values are there.
        for (int i = 0; i < classes; ++i)
            s.u8(5).i32(i + 1).str("C").i32(1).str("m").u8(2).i32(2);
        // ArraySingleObject holding an inline ArraySingleObject holding a string.
        s.u8(16).i32(100).i32(2).u8(16).i32(101).i32(1).u8(6).i32(102).str("deep").u8(10);
        s.end();
        // Declared outside the thread, so the graph can still be checked after the join.
        Decoded d;
        // The first read of a thread, whose buffers do not exist yet.
        std::thread([&] { d = Decode(s.b); }).join();
        ASSERT_TRUE(d.ok) << d.err.ToString();
        const Object* o = d.g.Root();
        // With three classes this walks ids 1, 2 and 3 and ends at the array, id 100.
        for (int i = 0; i < classes; ++i)
            o = d.g.Deref(d.g.ValuesOf(*o)[0]);
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->id, 100);
        ASSERT_EQ(d.g.ValuesOf(*o).size(), 2u);
        const Object* inner = d.g.Deref(d.g.ValuesOf(*o)[0]);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(d.g.Deref(d.g.ValuesOf(*inner)[0])->text, "deep");
        EXPECT_EQ(d.g.ValuesOf(*o)[1].kind, Value::Kind::Null);
    }
}
