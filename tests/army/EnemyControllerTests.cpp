/*
 * Drives the enemy controller through its event channels and checks the stage it puts on the
 * field. A set-up event makes it choose a stage by the record's level, fight events switch the
 * units on and off, and a captured flag can wipe them out. The tests read the result from the
 * current base and its unit list. Those about coins need the game flow, because payment goes
 * through the economy manager.
 */
#include "army/EnemyBase.h"
#include "army/EnemyController.h"
#include "army/UnitDataSO.h"
#include "game/EconomyManager.h"
#include "support/ArmyWorld.h"

#include <cmath>
#include <gtest/gtest.h>

using armytest::ArmyWorld;

namespace {
EnemyController& Controller(const ArmyWorld& w) {
    return *w.army.enemyController;
}
// The level has to be in the record before the event is raised, because the controller picks its
// stage while handling the event.
void SetUpLevel(ArmyWorld& w, int level) {
    w.record().level = level;
    w.channels.InitializeStateChannel.RaiseEvent();
}
size_t LiveStageInstances(const ArmyWorld& w) {
    return w.scene.FindObjectsOfType<EnemyBase>().size();
}
} // namespace

TEST(EnemyController, FirstSetUpPlacesStageZeroAtItsLayout) {
    ArmyWorld w;
    // -1 is no real level, so even a first set-up at level 0 counts as a change and creates an
    // instance.
    EXPECT_EQ(Controller(w).currentLevel, -1);
    SetUpLevel(w, 0);
    EnemyBase* base = Controller(w).currentBase.get();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(Controller(w).currentLevel, 0);
    EXPECT_NE(base, Controller(w).Stages[0]) << "an instance, not the template";
    EXPECT_EQ(base->EnemyData.size(), Controller(w).Stages[0]->EnemyData.size());
    EXPECT_EQ(LiveStageInstances(w), 1u);

    SetUpLevel(w, 4);
    base = Controller(w).currentBase.get();
    const auto& layout = armytest::ShippedData().stages[4].units;
    // Units are matched to the layout by index, so the sizes must agree before the loop reads
    // either list.
    ASSERT_EQ(base->UnitList.size(), layout.size());
    for (size_t i = 0; i < layout.size(); ++i) {
        Unit* u = base->UnitList[i];
        EXPECT_EQ(u->ID(), layout[i].unitID);
        EXPECT_EQ(u->team, Team::Enemy);
        EXPECT_EQ(u->TeamBase, base);
        const engine::Vec3 p = u->transform().position();
        EXPECT_FLOAT_EQ(p.x, layout[i].PositionX);
        EXPECT_FLOAT_EQ(p.y, 0.f);
        EXPECT_FLOAT_EQ(p.z, layout[i].PositionZ);
        // Turned 180 degrees: facing the player's side.
        EXPECT_NEAR(u->transform().forward().z, -1.f, 1e-5f);
        EXPECT_FALSE(u->enabled()) << "inert until the fight";
    }
}

TEST(EnemyController, ReplayingALevelKeepsTheInstanceAndRespawnsTheArmy) {
    ArmyWorld w;
    SetUpLevel(w, 3);
    EnemyBase* base = Controller(w).currentBase.get();
    const size_t full = base->UnitList.size();
    ASSERT_GE(full, 2u);
    // Stands in for a unit lost in a fight: it is disabled and taken off the list, so the second
    // set-up has something to restore.
    base->UnitList.back()->Disable();
    base->UnitList.pop_back();
    SetUpLevel(w, 3);
    // The level has not changed, so the same base stays and only its units are renewed.
    EXPECT_EQ(Controller(w).currentBase.get(), base);
    EXPECT_EQ(base->UnitList.size(), full);
    EXPECT_EQ(LiveStageInstances(w), 1u);
}

TEST(EnemyController, PastTheLastStageTheLastRepeatsWithAFreshInstance) {
    ArmyWorld w;
    const int stages = int(Controller(w).Stages.size());
    const auto& last = armytest::ShippedData().stages.back().units;
    SetUpLevel(w, stages - 1);
    EnemyBase* atLast = Controller(w).currentBase.get();
    // All three levels fall on the last stage, yet each is a new level number and so gets a new
    // instance. With 10 stages these would be levels 10, 11 and 50.
    for (int level : {stages, stages + 1, stages + 40}) {
        SetUpLevel(w, level);
        EnemyBase* base = Controller(w).currentBase.get();
        ASSERT_NE(base, nullptr);
        EXPECT_NE(base, atLast) << level;
        atLast = base;
        EXPECT_EQ(Controller(w).currentLevel, level);
        ASSERT_EQ(base->UnitList.size(), last.size()) << level;
        for (size_t i = 0; i < last.size(); ++i)
            EXPECT_EQ(base->UnitList[i]->ID(), last[i].unitID);
        // Checked before the frame runs: the replaced instance must already be missing from
        // searches, though it only leaves at the end of the frame.
        EXPECT_EQ(LiveStageInstances(w), 1u) << level;
        w.Frames(1); // the replaced instance leaves at the end of the frame
    }
    // The old instances' units went back to the pool.
    size_t activeEnemies = 0;
    // The last stage has been placed four times by now. Units left behind by any earlier instance
    // would push this count above one army.
    for (Unit* u : w.scene.FindObjectsOfType<Unit>())
        activeEnemies += u->team == Team::Enemy ? 1 : 0;
    EXPECT_EQ(activeEnemies, last.size());
}

// With n stages, -3 gives stage 0 and n + 7 gives stage n - 1, while a level inside the range,
// such as 5, gives the stage of that index.
TEST(EnemyController, StageForClampsBothEnds) {
    ArmyWorld w;
    const auto& stages = Controller(w).Stages;
    EXPECT_EQ(Controller(w).StageFor(0), stages.front());
    EXPECT_EQ(Controller(w).StageFor(-3), stages.front());
    EXPECT_EQ(Controller(w).StageFor(int(stages.size()) - 1), stages.back());
    EXPECT_EQ(Controller(w).StageFor(int(stages.size()) + 7), stages.back());
    EXPECT_EQ(Controller(w).StageFor(5), stages[5]);
}

TEST(EnemyController, FightStateSwitchesTheEnemyArmy) {
    ArmyWorld w;
    SetUpLevel(w, 2);
    EnemyBase* base = Controller(w).currentBase.get();
    w.channels.FightStateChannel.RaiseEvent(true);
    for (Unit* u : base->UnitList) {
        EXPECT_TRUE(u->enabled());
        // Starting the fight must also leave each unit at its full health, not just enable it.
        EXPECT_EQ(u->currentHealth, u->Identity->Data->MaxHealth);
    }
    w.channels.FightStateChannel.RaiseEvent(false);
    for (Unit* u : base->UnitList)
        EXPECT_FALSE(u->enabled());
}

// The enemy flag falling kills every enemy unit with a hit of its remaining health, and
// each of those hits pays coins; the player's flag falling leaves the enemy alone.
TEST(EnemyController, EnemyFlagKillsTheEnemyArmyAndPaysForItsHealth) {
    ArmyWorld w(/*withGameFlow=*/true);
    SetUpLevel(w, 2);
    EnemyBase* base = Controller(w).currentBase.get();
    w.channels.FightStateChannel.RaiseEvent(true);
    ASSERT_GE(base->UnitList.size(), 3u);
    // Leaves the first unit with 5 health and takes 7 from the second, so the units differ and a
    // payout based on full health would give the wrong sum.
    base->UnitList[0]->TakeDamage(base->UnitList[0]->currentHealth - 5);
    base->UnitList[1]->TakeDamage(7);
    auto* economy = EconomyManager::Instance();
    // Pay is summed unit by unit because the bonus is cut to whole coins on each hit: two hits of
    // 5 pay 5 + 5 = 10, while one hit of 10 would pay 11.
    double expected = 0;
    for (Unit* u : base->UnitList)
        expected += economy->CalcDamage(u->currentHealth);

    w.channels.FlagCapturedChannel.RaiseEvent(Team::Player);
    EXPECT_EQ(base->UnitList.size(), 3u);

    // Read only now, so that the coins paid for the two hits above are not part of the difference.
    const double before = w.record().coin;
    w.channels.FlagCapturedChannel.RaiseEvent(Team::Enemy);
    EXPECT_TRUE(base->UnitList.empty());
    EXPECT_DOUBLE_EQ(w.record().coin - before, expected);
}

TEST(EnemyController, EveryHitOnAnEnemyPaysDamagePlusATenth) {
    ArmyWorld w(/*withGameFlow=*/true);
    SetUpLevel(w, 0);
    EnemyBase* base = Controller(w).currentBase.get();
    w.channels.FightStateChannel.RaiseEvent(true);
    Unit* u = base->UnitList.at(0);
    const double before = w.record().coin;
    u->TakeDamage(19);
    // The tenth is cut down to whole coins: 19 + 1 = 20.
    EXPECT_DOUBLE_EQ(w.record().coin - before, 20.0);
    u->TakeDamage(9);
    // A hit of 9 earns no bonus, so the total is 20 + 9 = 29. A single hit of 28 would pay 28 + 2
    // = 30, which shows that the bonus is worked out for each hit.
    EXPECT_DOUBLE_EQ(w.record().coin - before, 29.0);
}
