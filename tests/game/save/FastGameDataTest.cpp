// The fast reader for the usual progress layout must give exactly what the general reader
// gives, and leave everything else to it.
#include "game/save/FastGameData.h"

#include "engine/core/CharConv.h"
#include "engine/nrbf/Writer.h"
#include "game/save/SaveClasses.h"
#include "game/save/SaveTestUtil.h"
#include "support/StreamBuilder.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace savetest;
using engine::nrbf::Error;
using Velmo::Data::GameData;

namespace {

// Equal records; coin by its bits, so that a NaN matches itself.
bool Same(const GameData& a, const GameData& b) {
    GameData x = a, y = b;
    const bool coin = engine::BitCast<std::uint64_t>(a.coin) == engine::BitCast<std::uint64_t>(b.coin);
    x.coin = y.coin = 0;
    return coin && x == y;
}

// A record with content everywhere, to decode into: whatever a path leaves behind of it shows.
GameData Dirty() {
    GameData d;
    d.Slots = Velmo::Data::SlotArray(4, Slot(true, "LEFTOVER"));
    d.level = d.TotalTank = 77;
    d.coin = -3;
    d.IsPremium = true;
    return d;
}

struct Outcome {
    bool general = false;
    bool fast = false;
};

// Runs both paths over `bytes` and checks that they agree: a record the fast path takes
// is the general reader's record, and the public decoder (into a used record) gives the
// general reader's record or its error.
Outcome Compare(std::span<const std::uint8_t> bytes) {
    Outcome o;
    GameData general, fast, combined = Dirty();
    Error generalError, combinedError;
    o.general = save::DecodeGameDataGeneral(bytes, general, &generalError);
    o.fast = save::DecodeGameDataFast(bytes, fast);
    if (o.fast) {
        EXPECT_TRUE(o.general) << "only the fast path took it; the general reader says "
                               << generalError.ToString();
        EXPECT_TRUE(!o.general || Same(fast, general)) << "the two paths read different records";
    }
    const bool ok = save::DecodeGameData(bytes, combined, &combinedError);
    EXPECT_EQ(ok, o.general);
    if (ok && o.general) {
        EXPECT_TRUE(Same(combined, general)) << "a record decoded into a used one differs";
    } else if (!ok && !o.general) {
        EXPECT_EQ(combinedError.offset, generalError.offset);
        EXPECT_EQ(combinedError.message, generalError.message);
    }
    return o;
}

using engine::nrbf::ClassDef;
using engine::nrbf::MemberDef;
using engine::nrbf::Writer;

// A progress stream of three elements (slot, null, slot) in the usual layout, with every
// id and library id open to change.
struct Layout {
    std::int32_t root = 1, lib = 2, array = 3;
    std::int32_t ref0 = 4, ref1 = 5;   // the elements' references
    std::int32_t slot0 = 4, slot1 = 5; // the slot objects' ids
    std::int32_t meta = 4;             // the second slot's MetadataId
    std::int32_t str = 6, unitRef = 6; // the first slot's string, the second's reference to it
    std::int32_t ownStr = 0;           // else the second slot's own string "TANK_2" with this id
    std::int32_t gameLib = 2, slotsTypeLib = 2, elementLib = 2, slotLib = 2;
    std::int32_t minor = 0;
    std::int32_t length = 3;
    bool gameMembersSwapped = false; // the two unlock levels' names trade places
    bool slotMembersSwapped = false; // unitID first, then IsActive (values too)
    std::function<void(StreamBuilder&)> beforeArray, beforeEnd, afterEnd;
};

std::vector<std::uint8_t> Build(const Layout& l) {
    StreamBuilder s;
    s.u8(0).i32(l.root).i32(-1).i32(1).i32(l.minor).library(l.lib, "Lib");
    // The GameData class record, by hand for the Slots member's own library id.
    std::vector<MemberDef> game(std::begin(save::kGameMembers), std::end(save::kGameMembers));
    if (l.gameMembersSwapped)
        std::swap(game[1].name, game[2].name);
    s.u8(5).i32(l.root).str(save::kGameDataClass).i32(static_cast<std::int32_t>(game.size()));
    for (const MemberDef& m : game)
        s.str(m.name);
    for (const MemberDef& m : game)
        s.u8(static_cast<std::uint8_t>(m.type));
    s.str(save::kSlotArrayType).i32(l.slotsTypeLib);
    for (std::size_t i = 1; i < game.size(); ++i)
        s.u8(static_cast<std::uint8_t>(game[i].primitive));
    s.i32(l.gameLib);
    s.u8(9).i32(l.array).i32(2).i32(3).i32(5).f64(250.5).i32(7).i32(11).i32(13).u8(1);
    if (l.beforeArray)
        l.beforeArray(s);
    s.u8(7).i32(l.array).u8(0).i32(1).i32(l.length).u8(4).str(save::kSlotDataClass).i32(l.elementLib);
    s.u8(9).i32(l.ref0).u8(10).u8(9).i32(l.ref1);
    if (l.length > 3)
        s.u8(14).i32(l.length - 3);
    static constexpr MemberDef kSwapped[] = {save::kSlotMembers[1], save::kSlotMembers[0]};
    static constexpr ClassDef kSwappedDef{save::kSlotDataClass, kSwapped};
    {
        Writer w(s.b); // a new writer: always the full class record
        w.BeginClass(l.slot0, l.slotMembersSwapped ? kSwappedDef : save::kSlotDef, l.slotLib);
    }
    const auto values = [&](std::uint8_t active, const auto& unit) {
        if (!l.slotMembersSwapped)
            s.u8(active);
        unit();
        if (l.slotMembersSwapped)
            s.u8(active);
    };
    values(1, [&] { s.u8(6).i32(l.str).str("TANK_1"); });
    s.u8(1).i32(l.slot1).i32(l.meta);
    values(0, [&] {
        if (l.ownStr)
            s.u8(6).i32(l.ownStr).str("TANK_2");
        else
            s.u8(9).i32(l.unitRef);
    });
    if (l.beforeEnd)
        l.beforeEnd(s);
    s.end();
    if (l.afterEnd)
        l.afterEnd(s);
    return s.b;
}

GameData LayoutRecord() {
    GameData d;
    d.Slots = Velmo::Data::SlotArray{Slot(true, "TANK_1"), std::nullopt, Slot(false, "TANK_1")};
    d.MaxUnLockedDroneLevel = 2;
    d.MaxUnLockedTankLevel = 3;
    d.level = 5;
    d.coin = 250.5;
    d.TotalTank = 7;
    d.TotalDrone = 11;
    d.TotalLevelsPlayed = 13;
    d.IsPremium = true;
    return d;
}

// Slot i's unitID is "ID_i": `count` distinct strings.
std::vector<std::uint8_t> DistinctIds(int count) {
    GameData d;
    d.Slots.emplace();
    for (int i = 0; i < count; ++i)
        d.Slots->push_back(Slot(i % 2 == 0, "ID_" + std::to_string(i)));
    std::vector<std::uint8_t> out;
    save::EncodeGameData(d, out);
    return out;
}

struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool general; // the general reader accepts it
    bool fast;    // the fast path takes it
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Case> Cases() {
    std::vector<Case> v;
    const auto add = [&](const char* name, const Layout& l, bool general, bool fast) {
        v.push_back({name, Build(l), general, fast});
    };
    const auto with = [](auto change) {
        Layout l;
        change(l);
        return l;
    };
    add("UsualLayout", {}, true, true);
    add("OtherIdsWithGaps", with([](Layout& l) {
            l.root = 100, l.array = 50, l.ref0 = l.slot0 = l.meta = 10, l.ref1 = l.slot1 = 11;
            l.str = l.unitRef = 60, l.lib = l.gameLib = l.slotsTypeLib = l.elementLib = l.slotLib = -7;
        }),
        true, true);
    add("NegativeIds", with([](Layout& l) {
            l.root = -5, l.array = -4, l.ref0 = l.slot0 = l.meta = -3, l.ref1 = l.slot1 = -2;
            l.str = l.unitRef = -1;
        }),
        true, true);
    add("LongNullRun", with([](Layout& l) { l.length = 300; }), true, true);

    // Accepted by the general reader in layouts the fast path leaves to it.
    add("SlotObjectsOutOfElementOrder", with([](Layout& l) { std::swap(l.ref0, l.ref1); }), true, false);
    add("OneSlotObjectTwice", with([](Layout& l) {
            l.ref1 = 4;
            l.slot1 = 9; // unreferenced
        }),
        true, false);
    add("SecondLibraryBeforeTheArray",
        with([](Layout& l) { l.beforeArray = [](StreamBuilder& s) { s.library(9, "Other"); }; }), true,
        false);
    add("SlotClassInASecondLibrary", with([](Layout& l) {
            l.beforeArray = [](StreamBuilder& s) { s.library(9, "Other"); };
            l.slotLib = 9;
        }),
        true, false);
    add("UnreferencedStringAtTheEnd",
        with([](Layout& l) { l.beforeEnd = [](StreamBuilder& s) { s.u8(6).i32(70).str("spare"); }; }), true,
        false);
    add("StringReferencedBeforeItsRecord", with([](Layout& l) {
            l.str = 70, l.unitRef = 71;
            l.beforeEnd = [](StreamBuilder& s) { s.u8(6).i32(71).str("LATER"); };
        }),
        true, false);
    add("StringIdsFalling", with([](Layout& l) { l.str = 70, l.ownStr = 60; }), true, false);
    add("GameMembersInAnotherOrder", with([](Layout& l) { l.gameMembersSwapped = true; }), true, false);
    add("SlotMembersInAnotherOrder", with([](Layout& l) { l.slotMembersSwapped = true; }), true, false);

    // The general reader refuses these; a fast path checking less would take them.
    add("StringIdOfTheRoot", with([](Layout& l) { l.str = l.unitRef = 1; }), false, false);
    add("StringIdOfTheArray", with([](Layout& l) { l.str = l.unitRef = 3; }), false, false);
    add("TwoStringsOfOneId", with([](Layout& l) { l.ownStr = 6; }), false, false);
    add("StringIdOfALaterSlot", with([](Layout& l) { l.str = l.unitRef = 5; }), false, false);
    add("SlotIdOfTheRoot", with([](Layout& l) { l.ref0 = l.slot0 = l.meta = 1, l.ref1 = l.slot1 = 2; }),
        false, false);
    add("ArrayIdOfTheRoot", with([](Layout& l) { l.array = 1; }), false, false);
    add("SlotIdOfTheArray", with([](Layout& l) { l.ref0 = l.slot0 = l.meta = 3, l.ref1 = l.slot1 = 4; }),
        false, false);
    add("SlotIdZero", with([](Layout& l) { l.ref0 = l.slot0 = l.meta = -1, l.ref1 = l.slot1 = 0; }), false,
        false);
    add("StringIdZero", with([](Layout& l) { l.str = l.unitRef = 0; }), false, false);
    add("ArrayIdZero", with([](Layout& l) { l.array = 0; }), false, false);
    add("SecondSlotOfTheGameClass", with([](Layout& l) { l.meta = 1; }), false, false);
    add("SecondSlotOfNoClass", with([](Layout& l) { l.meta = 99; }), false, false);
    add("ReferenceToASlotAsUnitId", with([](Layout& l) { l.unitRef = 4; }), false, false);
    add("SlotClassInAnUnknownLibrary", with([](Layout& l) { l.slotLib = 9; }), false, false);
    add("ElementClassInAnUnknownLibrary", with([](Layout& l) { l.elementLib = 9; }), false, false);
    add("SlotsTypeInAnUnknownLibrary", with([](Layout& l) { l.slotsTypeLib = 9; }), false, false);
    add("Version1_1", with([](Layout& l) { l.minor = 1; }), false, false);
    add("TrailingByte", with([](Layout& l) { l.afterEnd = [](StreamBuilder& s) { s.u8(0); }; }), true, true);
    add("ReferenceToNoString", with([](Layout& l) { l.unitRef = 60; }), false, false);
    add("ElementRefersToNoObject", with([](Layout& l) { l.ref1 = 8; }), false, false);
    add("TooManySlots", with([](Layout& l) { l.length = static_cast<std::int32_t>(save::kMaxSlots) + 1; }),
        false, false);
    add("MostSlots", with([](Layout& l) { l.length = static_cast<std::int32_t>(save::kMaxSlots); }), true,
        true);

    // Hand-patched bytes of the usual layout.
    const std::vector<std::uint8_t> base = Build({});
    const auto find = [&](std::string_view text) {
        const auto it = std::search(base.begin(), base.end(), text.begin(), text.end());
        return static_cast<std::size_t>(it - base.begin());
    };
    {
        std::vector<std::uint8_t> b = base; // "TANK_1" with a two-byte length prefix 0x86 0x00
        const std::size_t at = find("TANK_1") - 1;
        b[at] = 0x86;
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at) + 1, 0x00);
        v.push_back({"LongerLengthPrefix", b, true, true});
        b = base; // a fifth prefix byte past 31 bits, whose high bits would drop out of a 32-bit length
        const std::uint8_t prefix[] = {0x86, 0x80, 0x80, 0x80, 0x10};
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(at));
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), std::begin(prefix), std::end(prefix));
        v.push_back({"LengthPrefixPast31Bits", b, false, false});
        b = base; // an overlong NUL in the unit id
        b[find("TANK_1") + 4] = 0xC0;
        b[find("TANK_1") + 5] = 0x80;
        v.push_back({"OverlongUtf8InAUnitId", b, false, false});
        b = base;
        b[find("Lib")] = 0xFF;
        v.push_back({"BadUtf8InTheLibraryName", b, false, false});
        b = base; // IsActive stored as 2: still true
        b[find("TANK_1") - 7] = 2;
        v.push_back({"BooleanByteTwo", b, true, true});
    }
    {
        // An ObjectNullMultiple256 in place of the single null, then one past the end.
        std::vector<std::uint8_t> b = base;
        const std::size_t at = find(std::string_view("\x09\x04\x00\x00\x00\x0A", 6)) + 5;
        b[at] = 13;
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at) + 1, 1);
        v.push_back({"NullRunOf256Kind", b, true, true});
        b[at + 1] = 3;
        v.push_back({"NullRunPastTheElements", b, false, false});
        b[at + 1] = 0;
        v.push_back({"NullRunOfZero", b, false, false});
        b[at] = 14; // ObjectNullMultiple of 2^31 - 1: refused before anything is made that long
        const std::uint8_t count[] = {0xFF, 0xFF, 0xFF};
        b[at + 1] = 0xFF;
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at) + 2, std::begin(count), std::end(count));
        b[at + 4] = 0x7F;
        v.push_back({"HugeNullRun", b, false, false});
    }
    // The writer's numbering of strings; the fast path keeps a short table of them.
    v.push_back({"SixtyFourDistinctIds", DistinctIds(64), true, true});
    v.push_back({"SixtyFiveDistinctIds", DistinctIds(65), true, false});
    return v;
}

class FastGameDataCases : public ::testing::TestWithParam<Case> {};

// Ids, libraries and layouts: the fast path takes the usual layout under any numbering,
// declines every other, and never takes what the general reader refuses.
TEST_P(FastGameDataCases, AgreesWithTheGeneralReader) {
    const Case& c = GetParam();
    const Outcome o = Compare(c.bytes);
    EXPECT_EQ(o.general, c.general);
    EXPECT_EQ(o.fast, c.fast);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FastGameDataCases, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FastGameData, ReadsTheLayoutsRecord) {
    GameData d = Dirty();
    ASSERT_TRUE(save::DecodeGameDataFast(Build({}), d));
    EXPECT_EQ(d, LayoutRecord());
    // Read by name, the swapped slot objects land in the other elements.
    Layout swapped;
    std::swap(swapped.ref0, swapped.ref1);
    GameData general;
    ASSERT_TRUE(save::DecodeGameData(Build(swapped), general));
    GameData expected = LayoutRecord();
    std::swap((*expected.Slots)[0], (*expected.Slots)[2]);
    EXPECT_EQ(general, expected);
}

// The game's own files and the reference writer's go the fast way; a renamed library
// beside the original one is a layout of its own.
TEST(FastGameData, TakesTheFilesOfBothWriters) {
    for (const auto& [name, record] : RecordTable()) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> bytes;
        save::EncodeGameData(record, bytes);
        GameData d = Dirty();
        ASSERT_TRUE(save::DecodeGameDataFast(bytes, d));
        EXPECT_TRUE(Same(d, record));
    }
    for (const auto& e : std::filesystem::directory_iterator(Fixtures())) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".dat")
            continue;
        SCOPED_TRACE(name);
        const auto bytes = ReadBytes(e.path());
        const Outcome o = Compare(bytes);
        const bool progress = name.starts_with("gd_");
        EXPECT_EQ(o.general, progress);
        EXPECT_EQ(o.fast, progress && name != "gd_asm_override.dat");
    }
}

// Every truncation and many one-byte changes of every reference file: whatever the fast
// path takes, the general reader takes too and reads the same.
TEST(FastGameData, AgreesWithTheGeneralReaderOnDamagedFiles) {
    int takenDamaged = 0;
    for (const auto& e : std::filesystem::directory_iterator(Fixtures())) {
        if (e.path().extension() != ".dat")
            continue;
        SCOPED_TRACE(e.path().filename().string());
        auto bytes = ReadBytes(e.path());
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(Compare(std::span(bytes.data(), n)).general) << n;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const std::uint8_t was = bytes[i];
            for (const int to : {was ^ 0x01, was ^ 0x80, 0x00, 0x01, 0x05, 0x09, 0x0A, 0x0D, 0x0E, 0xFF}) {
                bytes[i] = static_cast<std::uint8_t>(to);
                takenDamaged += Compare(bytes).fast && to != was;
                if (::testing::Test::HasFailure())
                    FAIL() << "byte " << i << " set to " << int(to);
            }
            bytes[i] = was;
        }
    }
    // Changed values (ids, numbers, flags) are still the usual layout: many are taken.
    EXPECT_GT(takenDamaged, 1000);
}

} // namespace
