/*
 * Checks how the player's base keeps three views of the army in step: the units standing on the
 * grid's slots, UnitList, and the slot entries of the saved record. Most tests write a record
 * first, let Initialization turn it into units, and then compare the views. After set-up the
 * record follows the grid, because putting a unit on a slot or emptying the slot rewrites its
 * entry. Channel logs hear only what is raised after they are created, so the place where a test
 * declares one decides what it counts.
 */
#include "engine/render/Renderer.h"
#include "support/ArmyWorld.h"

#include <gtest/gtest.h>

using armytest::ArmyWorld;
using armytest::UnitChannelLog;

namespace {
// An empty slot yields an empty string instead of being left out, so index i of the result is slot
// i and the list can be compared with saved ids.
std::vector<std::string> ArmyIds(const ArmyWorld& w) {
    std::vector<std::string> ids;
    for (Slot* s : w.army.slots)
        ids.push_back(s->Unit() ? s->Unit()->ID() : std::string());
    return ids;
}
// The highlight is read from the renderer's enabled flag; the colour plays no part in it.
bool Lit(const Slot& s) {
    return s._renderer->enabled();
}
} // namespace

TEST(PlayerBase, NewRecordStartsWithOneTankInSlotZero) {
    ArmyWorld w;
    // The missing slot list, not an empty one, is what makes Initialization treat the record as
    // new and hand out the first tank.
    ASSERT_FALSE(w.record().Slots);
    w.base().Initialization();
    ASSERT_TRUE(w.record().Slots);
    // Fatal on a mismatch, because the loop below indexes the record with the grid's slot numbers.
    ASSERT_EQ(w.record().Slots->size(), w.army.slots.size());
    EXPECT_EQ(w.record().TotalTank, 1);
    ASSERT_EQ(w.base().UnitList.size(), 1u);
    EXPECT_EQ(w.slot(0).Unit(), w.base().UnitList[0]);
    EXPECT_EQ(w.base().UnitList[0]->ID(), w.database().PLAYER_TANK_01_ID());
    EXPECT_EQ(w.base().UnitList[0]->team, Team::Player);
    EXPECT_EQ(w.base().UnitList[0]->TeamBase, &w.base());
    EXPECT_EQ(w.base().UnitList[0]->CurrentSlot, &w.slot(0));
    EXPECT_EQ(w.RecordId(0), "tank_01");
    for (size_t i = 0; i < w.army.slots.size(); ++i) {
        EXPECT_EQ((*w.record().Slots)[i]->IsActive, w.army.slots[i]->IsActive) << i;
        if (i > 0) {
            EXPECT_EQ(w.RecordId(int(i)), "") << i;
        }
    }
}

TEST(PlayerBase, FirstTankGoesToSlotZeroEvenWhenItIsInactive) {
    ArmyWorld w;
    // Has to precede Initialization, which copies the flag into the new record. AddUnit would pass
    // over such a slot; the first tank does not.
    w.slot(0).IsActive = false;
    w.base().Initialization();
    EXPECT_EQ(w.RecordId(0), "tank_01");
    EXPECT_FALSE((*w.record().Slots)[0]->IsActive);
    ASSERT_NE(w.slot(0).Unit(), nullptr);
}

TEST(PlayerBase, SetUpRebuildsFromTheRecordHighestSlotFirst) {
    ArmyWorld w;
    w.SetRecord({"tank_02", "", "drone_01", "tank_01"});
    // Created before the set-up so that the spawns of the set-up itself are logged.
    UnitChannelLog spawned(w.channels.UnitSpawnedChannel);
    w.base().Initialization();
    // The slots are filled in the order 3, 2, 0, and the empty entry 1 spawns nothing. UnitList
    // grows in the same order, so its first element stands on slot 3 and its last on slot 0.
    EXPECT_EQ(spawned.ids, (std::vector<std::string>{"tank_01", "drone_01", "tank_02"}));
    ASSERT_EQ(w.base().UnitList.size(), 3u);
    EXPECT_EQ(w.base().UnitList[0], w.slot(3).Unit());
    EXPECT_EQ(w.base().UnitList[2], w.slot(0).Unit());
    EXPECT_EQ(w.record().TotalTank, 0) << "an existing record keeps its counts";
    // Units stand on their slots, facing forward.
    for (int i : {0, 2, 3}) {
        EXPECT_NEAR(glm::distance(w.slot(i).Unit()->transform().position(), w.slot(i).transform().position()),
                    0.f, 1e-5f);
        EXPECT_NEAR(w.slot(i).Unit()->transform().forward().z, 1.f, 1e-5f);
    }
}

TEST(PlayerBase, EverySetUpBringsBackTheSameArmyWithFreshUnits) {
    ArmyWorld w;
    w.SetRecord({"tank_02", "drone_01"});
    w.base().Initialization();
    Unit* before = w.slot(0).Unit();
    // The second run has to take the units of the first off the list before it spawns again,
    // otherwise the list would hold four units instead of two.
    w.base().Initialization();
    EXPECT_EQ(w.base().UnitList.size(), 2u);
    EXPECT_EQ(ArmyIds(w)[0], "tank_02");
    EXPECT_EQ(ArmyIds(w)[1], "drone_01");
    EXPECT_TRUE(before->gameObject().activeSelf()) << "the pool hands the parked unit out again";
}

// The parameter is the number of entries in the saved list, independent of the number of slots in
// the grid.
class SlotRecordLength : public ::testing::TestWithParam<size_t> {};

// A save from a grid of another size: extended with empty entries or cut, never read past.
TEST_P(SlotRecordLength, IsFittedToTheGrid) {
    ArmyWorld w;
    const size_t length = GetParam();
    Velmo::Data::SlotArray slots;
    // Even entries hold a tank and odd ones are empty: a length of 3 gives tanks on slots 0 and 2,
    // so two units are expected.
    for (size_t i = 0; i < length; ++i)
        slots.emplace_back(Velmo::Data::SlotData{true, i % 2 == 0 ? "tank_01" : ""});
    w.record().Slots = slots;
    w.base().Initialization();
    const size_t grid = w.army.slots.size();
    ASSERT_EQ(w.record().Slots->size(), grid);
    size_t expectedUnits = 0;
    for (size_t i = 0; i < grid; ++i) {
        // Slots beyond the end of the save count as empty, and entries beyond the end of the grid
        // are not visited, so their tanks add nothing to the expected count.
        const bool filled = i < length && i % 2 == 0;
        expectedUnits += filled ? 1 : 0;
        EXPECT_EQ(w.RecordId(int(i)), filled ? "tank_01" : "") << i;
        EXPECT_EQ(w.army.slots[i]->Unit() != nullptr, filled) << i;
        // Only entries added to fill up the list take their active flag from the slot.
        if (i >= length) {
            EXPECT_EQ((*w.record().Slots)[i]->IsActive, w.army.slots[i]->IsActive) << i;
        }
    }
    EXPECT_EQ(w.base().UnitList.size(), expectedUnits);
}

// Length 0 is a list that exists but is empty. It is filled up with empty entries and gets no
// first tank, unlike a record with no list at all.
INSTANTIATE_TEST_SUITE_P(Lengths, SlotRecordLength, ::testing::Values(0u, 3u, 23u, 25u, 40u));

// An unknown id is skipped on the grid but kept in the record (a later catalogue may know
// it again) until the player puts a unit in that slot; null entries become empty ones.
TEST(PlayerBase, UnknownIdsAreSkippedAndKeptNullEntriesEmptied) {
    ArmyWorld w;
    w.SetRecord({"tank_01", "laser_tank_99", "", "drone_01"});
    (*w.record().Slots)[2] = std::nullopt;                    // null element
    (*w.record().Slots)[4] = Velmo::Data::SlotData{true, {}}; // null id
    w.base().Initialization();
    EXPECT_EQ(w.base().UnitList.size(), 2u);
    EXPECT_EQ(ArmyIds(w)[0], "tank_01");
    // The grid shows nothing on slot 1 while the record still names the unknown unit, so here the
    // two views differ on purpose.
    EXPECT_EQ(ArmyIds(w)[1], "");
    EXPECT_EQ(ArmyIds(w)[3], "drone_01");
    EXPECT_EQ(w.RecordId(1), "laser_tank_99") << "the unknown unit stays saved";
    EXPECT_EQ(w.RecordId(2), "");
    // If clearing the grid between two set-ups wrote empty ids through to the record, the unknown
    // id would be lost at this point.
    w.base().Initialization(); // the next level's set-up keeps it too
    EXPECT_EQ(w.RecordId(1), "laser_tank_99");
    EXPECT_EQ(w.slot(1).Unit(), nullptr);
    // A purchase may use the slot, and then its unit is what is saved there.
    EXPECT_TRUE(w.base().AddUnit("drone_01"));
    EXPECT_EQ(ArmyIds(w)[1], "drone_01");
    EXPECT_EQ(w.RecordId(1), "drone_01");
}

// A record replaced by a fresh one (no slots yet) starts a new army: nothing of the old one
// stays behind in the grid, in the list or in the way of a purchase.
TEST(PlayerBase, AFreshRecordInTheMiddleOfARunStartsANewArmy) {
    ArmyWorld w;
    w.SetRecord({"tank_02", "drone_01", "tank_01"});
    w.base().Initialization();
    // The slot list stays unset, which marks the record as new.
    Velmo::Data::GameData fresh;
    fresh.MaxUnLockedDroneLevel = 1;
    fresh.MaxUnLockedTankLevel = 1;
    // The record is exchanged while the old army still stands on the grid, so the set-up cannot
    // rely on the record to know which slots to clear.
    Velmo::Data::GameData::current = fresh;
    w.base().Initialization();
    std::vector<std::string> expected(w.army.slots.size());
    expected[0] = "tank_01";
    EXPECT_EQ(ArmyIds(w), expected);
    EXPECT_EQ(w.base().UnitList.size(), 1u);
    EXPECT_EQ(w.record().TotalTank, 1);
    // Slot 1 held a drone of the old army. The purchase can land there only if the set-up emptied
    // that slot.
    ASSERT_TRUE(w.base().AddUnit("drone_01"));
    EXPECT_EQ(ArmyIds(w)[1], "drone_01");
    EXPECT_EQ(w.RecordId(1), "drone_01");
}

TEST(PlayerBase, AddUnitTakesTheFirstFreeActiveSlot) {
    ArmyWorld w;
    w.SetRecord({"", "tank_01"});
    // Slot 0 is free but inactive and slot 1 is taken, which makes slot 2 the first one that
    // qualifies.
    w.slot(0).IsActive = false;
    w.base().Initialization();
    UnitChannelLog spawned(w.channels.UnitSpawnedChannel);
    ASSERT_TRUE(w.base().AddUnit("drone_01"));
    EXPECT_EQ(w.slot(0).Unit(), nullptr);
    ASSERT_NE(w.slot(2).Unit(), nullptr);
    EXPECT_EQ(w.slot(2).Unit()->ID(), "drone_01");
    EXPECT_EQ(w.RecordId(2), "drone_01");
    EXPECT_EQ(spawned.ids, std::vector<std::string>{"drone_01"});
    EXPECT_EQ(w.base().UnitList.back(), w.slot(2).Unit());
}

TEST(PlayerBase, AddUnitFailsWhenEveryActiveSlotIsTaken) {
    ArmyWorld w;
    std::vector<std::string> ids;
    // Full means that the active slots are taken. Inactive ones stay empty, so an empty slot alone
    // must not be enough for a purchase.
    for (Slot* s : w.army.slots)
        ids.push_back(s->IsActive ? "tank_01" : "");
    w.SetRecord(ids);
    w.base().Initialization();
    const size_t before = w.base().UnitList.size();
    UnitChannelLog spawned(w.channels.UnitSpawnedChannel);
    EXPECT_FALSE(w.base().AddUnit("tank_01"));
    EXPECT_FALSE(w.base().AddUnit("no_such_unit"));
    EXPECT_EQ(w.base().UnitList.size(), before);
    // A refused purchase leaves no trace: no spawn event, no list entry and no change in the
    // record.
    EXPECT_TRUE(spawned.ids.empty());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(w.RecordId(int(i)), ids[i]) << i;
}

TEST(PlayerBase, PickingUpLightsOnlyOtherUnitsOfTheSameEntry) {
    ArmyWorld w;
    w.SetRecord({"tank_02", "tank_02", "tank_01", "drone_02", "", "tank_02"});
    w.base().Initialization();
    for (Slot* s : w.army.slots)
        EXPECT_FALSE(Lit(*s));
    // Slot 0 is the held unit and stays dark. Slots 1 and 5 hold the same catalogue entry and
    // light up; slot 2 differs in level and slot 3 in kind.
    w.channels.UnitSelectedChannel.RaiseEvent(w.slot(0).Unit());
    const std::vector<bool> lit = {false, true, false, false, false, true};
    for (size_t i = 0; i < lit.size(); ++i)
        EXPECT_EQ(Lit(w.slot(int(i))), lit[i]) << i;
    // A null unit on this channel means that the held unit was let go, which turns the lights off.
    w.channels.UnitSelectedChannel.RaiseEvent(nullptr);
    for (Slot* s : w.army.slots)
        EXPECT_FALSE(Lit(*s));
}

TEST(PlayerBase, RemoveUnitLeavesTheSlotAlone) {
    ArmyWorld w;
    w.SetRecord({"tank_01", "drone_01"});
    w.base().Initialization();
    Unit* u = w.slot(1).Unit();
    // Takes the unit off the list and parks it, but touches neither the slot nor its entry. A
    // caller that needs the slot free has to empty it as well.
    w.base().RemoveUnit(u);
    EXPECT_EQ(w.base().UnitList.size(), 1u);
    EXPECT_FALSE(u->gameObject().activeSelf()) << "back in the pool";
    EXPECT_EQ(w.slot(1).Unit(), u);
    EXPECT_EQ(w.RecordId(1), "drone_01");
}

TEST(PlayerBase, SlotRecordFollowsTheOccupant) {
    ArmyWorld w;
    w.base().Initialization();
    Unit* tank = w.slot(0).Unit();
    w.slot(0).SetUnit(nullptr);
    EXPECT_EQ(w.RecordId(0), "");
    EXPECT_EQ(tank->CurrentSlot, &w.slot(0)) << "the former occupant keeps its slot";
    // SetUnit updates both directions and the record: the slot points to the unit, the unit to the
    // slot, and the entry takes the unit's id.
    w.slot(4).SetUnit(tank);
    EXPECT_EQ(w.RecordId(4), "tank_01");
    EXPECT_EQ(tank->CurrentSlot, &w.slot(4));
    EXPECT_FALSE(w.slot(4).IsEmpty());
    EXPECT_TRUE(w.slot(0).IsEmpty());
}

TEST(PlayerBase, ClearAndFlagCapturedOnAnEmptyArmyDoNothing) {
    ArmyWorld w;
    // Runs without Initialization, so both calls have to cope with a base that has never had a
    // unit.
    w.base().Clear();
    w.base().FlagCaptured();
    EXPECT_TRUE(w.base().UnitList.empty());
}

TEST(PlayerBase, SlotColoursGoThroughThePropertyBlock) {
    ArmyWorld w;
    Slot& s = w.slot(0);
    // Creation applied the merge colour.
    EXPECT_EQ(s._renderer->propertyBlock().GetColor(Slot::COLOR_ID()), s.mergeColor);
    s.SetError();
    EXPECT_EQ(s._renderer->propertyBlock().GetColor(Slot::COLOR_ID()), s.errorColor);
    // Only switches the renderer on. The property block keeps the colour written last, here the
    // one from SetError.
    s.SetMergeColor();
    EXPECT_TRUE(Lit(s));
    EXPECT_EQ(s._renderer->propertyBlock().GetColor(Slot::COLOR_ID()), s.errorColor)
        << "shows the last colour";
    s.SetDefault();
    EXPECT_FALSE(Lit(s));
}
