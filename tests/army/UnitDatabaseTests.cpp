/*
 * Checks the unit catalogue: finding a template by id, finding the next level for a merge, and the
 * highest unlocked level saved for tanks and for drones. GetNextUnitReference is more than a
 * lookup, because a next level above the saved one also raises the record and is announced on the
 * unlock channel. The tests pass catalogue templates, so no unit has to be spawned. In a new world
 * both records stand at 1.
 */
#include "army/UnitDataSO.h"
#include "combat/Drone.h"
#include "combat/Tank.h"
#include "support/ArmyWorld.h"

#include <gtest/gtest.h>

using armytest::ArmyWorld;
using armytest::UnitChannelLog;

// The buyable units are found by position, so moving other entries to the front of the catalogue
// would change what the player can buy.
TEST(UnitDatabase, BuyableIdsAreEntriesZeroAndOne) {
    ArmyWorld w;
    EXPECT_EQ(w.database().PLAYER_TANK_01_ID(), w.database().units[0]->id);
    EXPECT_EQ(w.database().PLAYER_DRONE_01_ID(), w.database().units[1]->id);
    // The cast gives null for a missing template as well as for one of the wrong kind, so one
    // check covers both.
    EXPECT_NE(dynamic_cast<Tank*>(w.Template(w.database().PLAYER_TANK_01_ID())), nullptr);
    EXPECT_NE(dynamic_cast<Drone*>(w.Template(w.database().PLAYER_DRONE_01_ID())), nullptr);
}

TEST(UnitDatabase, LookupByIdIsExactAndTemplatesKnowTheirEntry) {
    ArmyWorld w;
    Unit* t = w.Template("tank_03");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ID(), "tank_03");
    EXPECT_EQ(t->Level(), 3);
    // Template and catalogue entry refer to each other, which is how a unit can be traced back to
    // its data.
    EXPECT_EQ(t->Identity->UnitPf, t);
    EXPECT_EQ(w.Template("Tank_03"), nullptr);
    EXPECT_EQ(w.Template("tank_03 "), nullptr);
    EXPECT_EQ(w.Template(""), nullptr);
}

TEST(UnitDatabase, FirstMergeToANewLevelUnlocksItOnce) {
    ArmyWorld w;
    UnitChannelLog unlocks(w.channels.UnitUnLockedChannel);
    Unit* next = w.database().GetNextUnitReference(w.Template("tank_01"));
    EXPECT_EQ(next, w.Template("tank_02"));
    EXPECT_EQ(w.record().MaxUnLockedTankLevel, 2);
    EXPECT_EQ(w.record().MaxUnLockedDroneLevel, 1);
    ASSERT_EQ(unlocks.units.size(), 1u);
    EXPECT_EQ(unlocks.units[0], w.Template("tank_02")) << "the catalogue template, not a unit in play";

    // The same level again: nothing new.
    EXPECT_EQ(w.database().GetNextUnitReference(w.Template("tank_01")), w.Template("tank_02"));
    EXPECT_EQ(unlocks.units.size(), 1u);
    EXPECT_EQ(w.record().MaxUnLockedTankLevel, 2);
}

TEST(UnitDatabase, KindsKeepTheirOwnRecords) {
    ArmyWorld w;
    w.database().GetNextUnitReference(w.Template("drone_01"));
    w.database().GetNextUnitReference(w.Template("drone_02"));
    EXPECT_EQ(w.record().MaxUnLockedDroneLevel, 3);
    EXPECT_EQ(w.record().MaxUnLockedTankLevel, 1);
    // The record takes the level reached, not the number of merges: one merge of tank_04 lifts it
    // from 1 straight to 5.
    w.database().GetNextUnitReference(w.Template("tank_04"));
    EXPECT_EQ(w.record().MaxUnLockedTankLevel, 5);
    EXPECT_EQ(w.record().MaxUnLockedDroneLevel, 3);
}

TEST(UnitDatabase, RecordNeverFalls) {
    ArmyWorld w;
    w.record().MaxUnLockedTankLevel = 6;
    UnitChannelLog unlocks(w.channels.UnitUnLockedChannel);
    // Level 3 lies below the saved 6, so the record stays and nothing is announced.
    w.database().UpdateUnLocks(w.Template("tank_03"));
    EXPECT_EQ(w.record().MaxUnLockedTankLevel, 6);
    EXPECT_TRUE(unlocks.units.empty());
}

TEST(UnitDatabase, TopLevelHasNoNextAndChangesNothing) {
    ArmyWorld w;
    UnitChannelLog unlocks(w.channels.UnitUnLockedChannel);
    EXPECT_EQ(w.database().GetNextUnitReference(w.Template("tank_10")), nullptr);
    // An entry without a next level and a null unit get the same answer as the top level: null,
    // with no unlock.
    EXPECT_EQ(w.database().GetNextUnitReference(w.Template("enemy_tank_01")), nullptr);
    EXPECT_EQ(w.database().GetNextUnitReference(nullptr), nullptr);
    EXPECT_EQ(w.record().MaxUnLockedTankLevel, 1);
    EXPECT_TRUE(unlocks.units.empty());
}

TEST(UnitDatabase, IsUnitUnLockedComparesLevelWithTheKindsRecord) {
    ArmyWorld w;
    // Each row gives the other kind's record a value that would turn the answer round. tank_03 is
    // locked at a tank record of 2 although the drone record is 8; at a tank record of 3 it is
    // unlocked, since an equal level is enough.
    struct Case {
        const char* id;
        int tankRecord, droneRecord;
        bool unlocked;
    };
    for (const Case& c :
         {Case{"tank_03", 2, 8, false}, Case{"tank_03", 3, 1, true}, Case{"drone_02", 8, 1, false},
          Case{"drone_02", 1, 2, true}, Case{"enemy_tank_05", 5, 1, true}}) {
        w.record().MaxUnLockedTankLevel = c.tankRecord;
        w.record().MaxUnLockedDroneLevel = c.droneRecord;
        EXPECT_EQ(w.database().IsUnitUnLocked(w.Template(c.id)), c.unlocked) << c.id;
    }
    EXPECT_FALSE(w.database().IsUnitUnLocked(nullptr));
    UnitChannelLog unlocks(w.channels.UnitUnLockedChannel);
    w.database().UpdateUnLocks(nullptr);
    EXPECT_TRUE(unlocks.units.empty());
}

// Shared ids are a data error the loader refuses, but the lookups still have a defined
// answer: the first entry by id, the last one with a next level for a merge.
TEST(UnitDatabase, SharedIdsResolveByWalkDirection) {
    ArmyWorld w;
    Unit* tank1 = w.Template("tank_01");
    Unit* tank2 = w.Template("tank_02");
    Unit* tank3 = w.Template("tank_03");
    Unit* tank4 = w.Template("tank_04");
    Unit* tank5 = w.Template("tank_05");
    Unit* tank6 = w.Template("tank_06");
    UnitIdentitySO first, middle, last;
    for (UnitIdentitySO* e : {&first, &middle, &last})
        e->id = "tank_01";
    first.UnitPf = tank5;
    first.NextUnitPf = tank6;
    middle.UnitPf = tank2;
    middle.NextUnitPf = tank3;
    last.UnitPf = tank4; // no next level: passed over
    // Replaces the whole catalogue with three entries of the same id, so only their order can
    // decide which one answers.
    w.database().units = {&first, &middle, &last};
    EXPECT_EQ(w.database().GetUnitReference("tank_01"), tank5);
    // The search for a merge starts at the back: the last entry has no next level, so the middle
    // one answers with tank_03. The first entry's tank_06 is not reached, and the record therefore
    // rises to 3.
    EXPECT_EQ(w.database().GetNextUnitReference(tank1), tank3);
    EXPECT_EQ(w.record().MaxUnLockedTankLevel, 3);
}
