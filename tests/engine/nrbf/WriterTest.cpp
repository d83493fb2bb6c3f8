#include "engine/nrbf/Writer.h"

#include "engine/nrbf/Reader.h"

#include <gtest/gtest.h>

using namespace engine::nrbf;

namespace {

constexpr MemberDef kMembers[] = {{"s", BinaryType::String, PrimitiveType::None, {}}};
constexpr ClassDef kClass{"C", kMembers};

} // namespace

// Null runs take the shortest record the reference writer uses for each length.
TEST(NrbfWriter, NullRunEncodings) {
    struct Case {
        std::int32_t count;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {1, {0x0A}},
        {2, {0x0D, 0x02}},
        {255, {0x0D, 0xFF}},
        {256, {0x0E, 0x00, 0x01, 0x00, 0x00}},
        {300, {0x0E, 0x2C, 0x01, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        {
            Writer w(out);
            w.NullRun(c.count);
        }
        EXPECT_EQ(out, c.bytes) << c.count;
    }
}

// Repeated strings become references, and ids advance on every lookup except a repeat of
// the value looked up just before — the reference writer's numbering.
TEST(NrbfWriter, SharesStringsAndNumbersIdsLikeTheReferenceWriter) {
    std::vector<std::uint8_t> out;
    Writer w(out);
    w.Header();
    const std::int32_t root = w.NewObjectId();
    const std::int32_t lib = w.Library("L");
    EXPECT_EQ(root, 1);
    EXPECT_EQ(lib, 2);
    w.BeginClassArray(w.NewObjectId(), "C", lib, 5); // id 3
    std::int32_t ids[5];
    for (auto& id : ids) {
        id = w.NewObjectId();
        w.Reference(id);
    }
    EXPECT_EQ(ids[4], 8);
    // "a" new (9), "b" new (10), "a" again (ref 9, uses up 11), "a" again right after
    // (no advance), then "c" new: 12.
    const char* strings[] = {"a", "b", "a", "a", "c"};
    for (int i = 0; i < 5; ++i) {
        w.BeginClass(ids[i], kClass, lib);
        w.String(strings[i]);
    }
    w.End();

    Graph g;
    Error e;
    // The array is the stream's only top-level object graph besides the class instances;
    // read with the array as root by patching the header's root id.
    out[1] = 3;
    ASSERT_TRUE(Read(out, g, &e)) << e.ToString();
    std::vector<std::pair<std::int32_t, std::string_view>> strs;
    int references = 0;
    for (const Object& o : g.objects)
        if (o.kind == Object::Kind::String)
            strs.emplace_back(o.id, o.text);
    for (const Value& v : g.values)
        references += v.isReference && g.objects[v.object].kind == Object::Kind::String;
    const std::vector<std::pair<std::int32_t, std::string_view>> expect = {{9, "a"}, {10, "b"}, {12, "c"}};
    EXPECT_EQ(strs, expect);
    EXPECT_EQ(references, 2);
    int classRecords = 0, classWithId = 0;
    for (const Object& o : g.objects) {
        classRecords += o.record == RecordType::ClassWithMembersAndTypes;
        classWithId += o.record == RecordType::ClassWithId;
    }
    EXPECT_EQ(classRecords, 1);
    EXPECT_EQ(classWithId, 4);
}
