#include "game/save/SaveFormat.h"
#include "game/save/SaveTestUtil.h"
#include "support/GameDataLayouts.h"

#include <gtest/gtest.h>
#include <thread>

using namespace savetest;
using engine::nrbf::Error;
using Velmo::Data::GameData;

namespace {

GameData Expected() {
    GameData d;
    d.Slots =
        Velmo::Data::SlotArray{Slot(true, "TANK_1"), Slot(false, ""), Slot(true, ""), Slot(false, "DRONE_2")};
    d.MaxUnLockedDroneLevel = d.MaxUnLockedTankLevel = 1;
    d.level = 7;
    d.coin = 12.5;
    d.TotalTank = 3;
    d.TotalDrone = d.TotalLevelsPlayed = 1;
    return d;
}

struct LayoutCase {
    const char* name;
    GameDataLayout layout;
};

std::vector<LayoutCase> Layouts() {
    std::vector<LayoutCase> v;
    v.push_back({"ByReference", {}});
    v.push_back({"ArrayInsideTheRoot", {.inlineArray = true}});
    v.push_back({"SlotsInsideTheArray", {.inlineSlots = true}});
    v.push_back({"EverythingInline", {.inlineArray = true, .inlineSlots = true}});
    v.push_back({"StringsFirst", {.inlineStrings = false}});
    v.push_back({"ArrayBeforeTheRoot", {.arrayFirst = true}});
    v.push_back({"SlotsReversed", {.slotsReversed = true}});
    v.push_back({"ArrayInsideSlotsReversed", {.inlineArray = true, .slotsReversed = true}});
    v.push_back({"EmptyStringRepeated", {.shareEmpty = false}});
    v.push_back({"MembersReversed", {.membersReversed = true}});
    v.push_back({"AllAtOnce",
                 {.inlineArray = true,
                  .inlineSlots = true,
                  .inlineStrings = false,
                  .shareEmpty = false,
                  .membersReversed = true}});
    return v;
}

// The reader keeps its buffers per thread; a fresh thread reads as the first load of a
// start does.
template <class F> void OnFreshThread(F f) {
    std::thread(f).join();
}

} // namespace

// Objects written in place of their references, and top-level records in any order, are
// the same record; a Slots array inside the GameData record once overran the reader's
// per-depth element lists and crashed every start. The settings reader refuses the same
// bytes cleanly. Each case is the first read of its thread, as at a start.
TEST(SaveLayouts, EveryLegalLayoutReadsAsTheSameRecord) {
    for (const LayoutCase& c : Layouts()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = BuildGameData(c.layout);
        OnFreshThread([&] {
            GameData first;
            EXPECT_TRUE(save::DecodeGameData(bytes, first));
        });
        OnFreshThread([&] {
            SettingsData first;
            EXPECT_FALSE(save::DecodeSettingsData(bytes, first));
        });
        GameData d, general;
        Error e;
        ASSERT_TRUE(save::DecodeGameData(bytes, d, &e)) << e.ToString();
        EXPECT_EQ(d, Expected());
        ASSERT_TRUE(save::DecodeGameDataGeneral(bytes, general, &e)) << e.ToString();
        EXPECT_EQ(general, Expected());
        const auto any = save::DecodeAnyRecord(bytes, &e);
        ASSERT_TRUE(any) << e.ToString();
        EXPECT_EQ(std::get<GameData>(*any), Expected());
        SettingsData st;
        EXPECT_FALSE(save::DecodeSettingsData(bytes, st, &e));
        EXPECT_NE(e.message.find("SettingsData"), std::string::npos) << e.ToString();
    }
}

// BinaryFormatter stops reading at MessageEnd; what follows does not make a good file bad.
TEST(SaveLayouts, BytesAfterMessageEndAreIgnored) {
    auto bytes = ReadBytes(Fixtures() / "gd_anatomy.dat");
    GameData before;
    ASSERT_TRUE(save::DecodeGameData(bytes, before));
    for (const std::vector<std::uint8_t>& tail :
         {std::vector<std::uint8_t>{0}, std::vector<std::uint8_t>(5000, 0xFF),
          ReadBytes(Fixtures() / "gd_default.dat")}) {
        auto longer = bytes;
        longer.insert(longer.end(), tail.begin(), tail.end());
        GameData after, general;
        Error e;
        ASSERT_TRUE(save::DecodeGameData(longer, after, &e)) << e.ToString();
        EXPECT_EQ(after, before);
        ASSERT_TRUE(save::DecodeGameDataGeneral(longer, general, &e)) << e.ToString();
        EXPECT_EQ(general, before);
    }
}
