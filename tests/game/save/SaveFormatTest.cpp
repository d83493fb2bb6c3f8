/*
 * Checks the encoders and decoders of the save records against reference files, against each other
 * and against streams built by hand. Each reference file is decoded, compared with the JSON beside
 * it and, with two exceptions, encoded again to the same bytes. For refusals, ForeignCases
 * describes altered streams as Shape values, Write turns each into bytes with the low-level
 * Writer, and the test matches the decoder's message. The last test cuts and flips bytes of
 * reference files to see that decoding still ends in an orderly way.
 */
#include "engine/nrbf/Writer.h"
#include "game/save/SaveJson.h"
#include "game/save/SaveTestUtil.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

using namespace savetest;
using engine::nrbf::Error;
using Velmo::Data::GameData;

namespace {

// These names stand in the reference files. The encoders write the game's own library names by
// default, so a byte comparison has to pass these instead.
constexpr std::string_view kPeerGameLibrary =
    "PeerGameData, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr std::string_view kPeerSettingsLibrary =
    "PeerSettings, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Directory order is unspecified, so the list is sorted to keep runs and their output in the same
// order.
std::vector<std::filesystem::path> FixtureFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(Fixtures()))
        if (e.path().extension() == ".dat")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The path is taken by value because replace_extension changes it in place: gd_anatomy.dat becomes
// gd_anatomy.json. A missing sidecar makes parse throw, which fails the test.
nlohmann::json Sidecar(std::filesystem::path dat) {
    std::ifstream f(dat.replace_extension(".json"));
    return nlohmann::json::parse(f);
}

// The kind is read from the file name and not from the content, so it can serve as the expected
// answer when the decoders are tested.
bool IsSettingsFile(const std::filesystem::path& p) {
    return p.filename().string().starts_with("st_");
}

} // namespace

// Files written by the reference BinaryFormatter load with every field as it read them.
TEST(NrbfFixtures, EveryFileLoadsAsItsSidecarSays) {
    const auto files = FixtureFiles();
    // The count is exact, so a fixture added or removed must be matched here and in the count of
    // compared files in the next test.
    ASSERT_EQ(files.size(), 23u) << "tests/fixtures/nrbf is incomplete";
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto bytes = ReadBytes(file);
        Error error;
        const auto record = save::DecodeAnyRecord(bytes, &error);
        ASSERT_TRUE(record) << error.ToString();
        EXPECT_EQ(save::ToJson(*record), Sidecar(file));
        // The typed loaders take only their own kind.
        GameData gd;
        SettingsData st;
        EXPECT_EQ(save::DecodeGameData(bytes, gd), !IsSettingsFile(file));
        EXPECT_EQ(save::DecodeSettingsData(bytes, st), IsSettingsFile(file));
    }
}

// Given the reference writer's library name, our writer makes the same bytes. The two
// exceptions are writer-side choices, not format differences.
TEST(NrbfFixtures, OurWriterReproducesTheReferenceBytes) {
    const std::set<std::string> exceptions = {
        "gd_distinct_strings.dat", // equal ids held as distinct instances are written twice there
        "gd_asm_override.dat",     // a renamed library plus the original one for the array type
    };
    int compared = 0;
    for (const auto& file : FixtureFiles()) {
        if (exceptions.count(file.filename().string()))
            continue;
        SCOPED_TRACE(file.filename().string());
        const auto bytes = ReadBytes(file);
        const auto record = save::DecodeAnyRecord(bytes);
        ASSERT_TRUE(record);
        std::vector<std::uint8_t> out;
        if (const auto* gd = std::get_if<GameData>(&*record))
            save::EncodeGameData(*gd, out, kPeerGameLibrary);
        else
            save::EncodeSettingsData(std::get<SettingsData>(*record), out, kPeerSettingsLibrary);
        EXPECT_EQ(out, bytes);
        ++compared;
    }
    // 23 fixtures less the two exceptions. Without this count, the test would also pass if the
    // loop skipped everything.
    EXPECT_EQ(compared, 21);
}

TEST(SaveFormat, RecordsRoundTripWithTheGamesLibraryNames) {
    for (const auto& [name, record] : RecordTable()) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> bytes;
        save::EncodeGameData(record, bytes);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find(save::kGameLibrary), std::string::npos);
        GameData back;
        Error error;
        ASSERT_TRUE(save::DecodeGameData(bytes, back, &error)) << error.ToString();
        EXPECT_EQ(back, record);
    }
    for (int bits = 0; bits < 8; ++bits) {
        const SettingsData s{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        std::vector<std::uint8_t> bytes;
        save::EncodeSettingsData(s, bytes);
        // Only the library name may change the size: 147 bytes with the peer's name, less that
        // name, plus the game's. This holds while both names are under 128 bytes, since a longer
        // one needs a wider length prefix.
        EXPECT_EQ(bytes.size(), 147u - kPeerSettingsLibrary.size() + save::kSettingsLibrary.size());
        EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(save::kSettingsLibrary), std::string::npos);
        // Each switch starts as the opposite of the expected value, so a member the decoder fails
        // to set shows up as a difference.
        SettingsData back{!s.Ads, !s.Vibration, !s.Volume};
        ASSERT_TRUE(save::DecodeSettingsData(bytes, back));
        EXPECT_EQ(back, s);
    }
    // If the two names were equal, the searches above could not notice one record carrying the
    // other's library.
    EXPECT_NE(save::kGameLibrary, save::kSettingsLibrary);
}

namespace {

using namespace engine::nrbf;

// The last part, a class name, stays empty because a primitive member has none.
constexpr MemberDef M(std::string_view name, PrimitiveType p) {
    return {name, BinaryType::Primitive, p, {}};
}

// Describes one stream for Write. The defaults fit the real classes, but `game` starts empty and
// must be filled. The element class, which the array declares, and the slot class, which the
// instance names, are separate so that each can be wrong alone.
struct Shape {
    std::vector<MemberDef> game; // members of the root class, in order
    std::string rootClass = "Velmo.Data.GameData";
    std::string elementClass = "Velmo.Data.SlotData";
    std::string slotClass = "Velmo.Data.SlotData";
    std::vector<MemberDef> slot = {M("IsActive", PrimitiveType::Boolean),
                                   {"unitID", BinaryType::String, {}, {}}};
    // Counts the one real slot as well, so it must be at least 1; Write fills the other
    // arrayLength - 1 places with nulls.
    std::int32_t arrayLength = 1;
    // When set, the "Slots" member holds a string and no array is written.
    bool slotsAsString = false;
};

// The order matters: ForeignCases changes members by index, with 0 for Slots, 3 for level and 4
// for coin, and expects IsPremium to be last.
std::vector<MemberDef> GameMembers() {
    return {{"Slots", BinaryType::Class, PrimitiveType::None, "Velmo.Data.SlotData[]"},
            M("MaxUnLockedDroneLevel", PrimitiveType::Int32),
            M("MaxUnLockedTankLevel", PrimitiveType::Int32),
            M("level", PrimitiveType::Int32),
            M("coin", PrimitiveType::Double),
            M("TotalTank", PrimitiveType::Int32),
            M("TotalDrone", PrimitiveType::Int32),
            M("TotalLevelsPlayed", PrimitiveType::Int32),
            M("IsPremium", PrimitiveType::Boolean)};
}

// A GameData-like stream of the given shape, with one slot (then nulls) in the array.
std::vector<std::uint8_t> Write(const Shape& s) {
    std::vector<std::uint8_t> out;
    Writer w(out);
    const ClassDef game{s.rootClass, s.game};
    const ClassDef slot{s.slotClass, s.slot};
    w.Header();
    const std::int32_t root = w.NewObjectId();
    const std::int32_t lib = w.Library("Other");
    w.BeginClass(root, game, lib);
    std::int32_t arrayId = 0;
    // The values carry no names in the stream, so they must be written in the order in which the
    // class declared its members.
    for (const MemberDef& m : s.game) {
        if (m.name == "Slots") {
            if (s.slotsAsString) {
                w.String("not an array");
            } else {
                // A forward reference: the id is taken now, and the array with that id follows
                // after the root's last member.
                arrayId = w.NewObjectId();
                w.Reference(arrayId);
            }
        } else if (m.primitive == PrimitiveType::Double) {
            w.Double(1.0);
        } else if (m.primitive == PrimitiveType::Boolean) {
            w.Boolean(true);
        } else {
            w.Int32(1);
        }
    }
    // Zero means that no array was promised, so nothing may follow the root's values.
    if (arrayId) {
        w.BeginClassArray(arrayId, s.elementClass, lib, s.arrayLength);
        const std::int32_t slotId = w.NewObjectId();
        w.Reference(slotId);
        // The reference and the nulls must together fill the declared length: for 4096 slots that
        // is one reference and 4095 nulls. The slot itself comes after the array, again as a
        // forward reference.
        w.NullRun(s.arrayLength - 1);
        w.BeginClass(slotId, slot, lib);
        for (const MemberDef& m : s.slot) {
            if (m.type == BinaryType::String)
                w.String("TANK_1");
            else if (m.primitive == PrimitiveType::Boolean)
                w.Boolean(true);
            else
                w.Int32(7);
        }
    }
    w.End();
    return out;
}

// The message is a fragment of the expected error. A case whose message has no characters is one
// that must load.
struct ForeignCase {
    const char* name;
    Shape shape;
    const char* message;
};

// Each case starts from a fresh copy of the accepted shape, so its refusal comes from its own
// change. The baseline shows that Write itself makes a stream that loads.
std::vector<ForeignCase> ForeignCases() {
    std::vector<ForeignCase> v;
    Shape s;
    s.game = GameMembers();
    v.push_back({"Baseline", s, ""});
    Shape c = s;
    c.rootClass = "Velmo.Data.GameDataV2";
    v.push_back({"OtherRootClass", c, "expected an instance of Velmo.Data.GameData"});
    c = s;
    c.game[4] = M("coin", PrimitiveType::Int32);
    v.push_back({"CoinAsInt32", c, "member 'coin' of Velmo.Data.GameData is not declared as Double"});
    c = s;
    c.game.pop_back();
    v.push_back({"MissingMember", c, "member 'IsPremium' of Velmo.Data.GameData is missing"});
    c = s;
    c.game.push_back(M("Gold", PrimitiveType::Int32));
    v.push_back({"ExtraMember", c, "unknown member 'Gold'"});
    c = s;
    // This replaces `level`, so one member is double and another is missing; the expected message
    // shows that the double one is reported first.
    c.game[3] = M("MaxUnLockedTankLevel", PrimitiveType::Int32);
    v.push_back({"MemberTwice", c, "appears twice"});
    c = s;
    c.elementClass = "Velmo.Data.Other";
    v.push_back({"ArrayOfOtherClass", c, "Slots is not an array of Velmo.Data.SlotData"});
    c = s;
    c.slotClass = "Velmo.Data.Other";
    v.push_back({"ElementOfOtherClass", c,
                 "expected an instance of Velmo.Data.SlotData, found an instance of Velmo.Data.Other"});
    c = s;
    c.slot[1] = M("unitID", PrimitiveType::Int32);
    v.push_back({"UnitIdAsInt32", c, "member 'unitID' of Velmo.Data.SlotData is not declared as String"});
    c = s;
    c.slotsAsString = true;
    // A member declared as Object may hold a string, so the stream stays well formed and the
    // refusal must come from binding the record.
    c.game[0] = {"Slots", BinaryType::Object, PrimitiveType::None, {}};
    v.push_back({"SlotsHoldsAString", c, "member 'Slots' of Velmo.Data.GameData holds a string"});
    c = s;
    // One slot over the limit must fail, and the last case, exactly at the limit, must load.
    c.arrayLength = static_cast<std::int32_t>(save::kMaxSlots) + 1;
    v.push_back({"TooManySlots", c, "array length 4097 is outside 0..4096"});
    c = s;
    c.arrayLength = static_cast<std::int32_t>(save::kMaxSlots);
    v.push_back({"MostSlots", c, ""});
    return v;
}

} // namespace

// Records are bound by class name, then member names and types; anything else is refused
// with the reason, whatever the file's library is called.
TEST(SaveFormat, BindsOnlyTheKnownClassesAndMembers) {
    for (const ForeignCase& c : ForeignCases()) {
        SCOPED_TRACE(c.name);
        const auto bytes = Write(c.shape);
        GameData d;
        Error e;
        const bool ok = save::DecodeGameData(bytes, d, &e);
        if (!*c.message) {
            ASSERT_TRUE(ok) << e.ToString();
            ASSERT_TRUE(d.Slots);
            EXPECT_EQ(d.Slots->size(), static_cast<std::size_t>(c.shape.arrayLength));
            EXPECT_EQ((*d.Slots)[0], Slot(true, "TANK_1"));
            EXPECT_EQ(d.coin, 1.0);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.ToString();
        // The loader that finds out the kind itself must be as strict as the typed one.
        EXPECT_FALSE(save::DecodeAnyRecord(bytes));
    }
}

// Damaged copies of real files: every truncation fails, and single-byte changes either
// fail cleanly or give some record — never a crash (the sanitizers watch).
TEST(SaveFormat, DamagedFilesFailCleanly) {
    for (const char* name : {"gd_anatomy.dat", "st_ads1_vib0_vol1.dat", "gd_nullrun300.dat"}) {
        SCOPED_TRACE(name);
        auto bytes = ReadBytes(Fixtures() / name);
        ASSERT_FALSE(bytes.empty());
        // The loop stops one byte short of the full length, because the whole file is valid. An
        // error offset equal to n means that the data ran out at the cut.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            Error e;
            ASSERT_FALSE(save::DecodeAnyRecord(std::span(bytes.data(), n), &e)) << n;
            EXPECT_LE(e.offset, n);
        }
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            for (std::uint8_t x : {0x01, 0x80, 0xFF}) {
                // Flips the lowest bit, the highest bit or all bits of one byte. The same XOR
                // afterwards restores it, so each decode sees a single changed byte. The result is
                // ignored because a change inside a string or number can still give a legal
                // record.
                bytes[i] ^= x;
                (void)save::DecodeAnyRecord(bytes);
                bytes[i] ^= x;
            }
        }
    }
}
