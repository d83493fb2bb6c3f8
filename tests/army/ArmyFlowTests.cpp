// The army inside the game flow: purchases through the economy, and the saved army across
// a save and a reload.
#include "game/EconomyManager.h"
#include "game/GameManager.h"
#include "support/ArmyWorld.h"

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using armytest::ArmyWorld;
using armytest::WorldOptions;

namespace {
// Reads the units standing in the scene's slots, with "" for an empty slot. RecordId reads the
// saved record instead, so a test can compare the two.
std::vector<std::string> Grid(const ArmyWorld& w) {
    std::vector<std::string> ids;
    for (Slot* s : w.army.slots)
        ids.push_back(s->Unit() ? s->Unit()->ID() : std::string());
    return ids;
}
} // namespace

TEST(ArmyFlow, BuyingPlacesLevelOneUnitsAndPaysTheRisingPrice) {
    ArmyWorld w(/*withGameFlow=*/true);
    w.Frames(1);
    EconomyManager& economy = *EconomyManager::Instance();
    ASSERT_EQ(w.record().coin, 250.0);
    ASSERT_EQ(w.record().TotalTank, 1);
    EXPECT_TRUE(economy.AddTank()); // 235: the first tank is already counted
    EXPECT_EQ(w.record().coin, 15.0);
    EXPECT_EQ(w.record().TotalTank, 2);
    // The first purchase leaves 250 - 235 = 15 coins, too few for the drone at 100, so the purse
    // is refilled.
    w.record().coin = 1000;
    EXPECT_TRUE(economy.AddDrone()); // 100
    EXPECT_EQ(w.record().coin, 900.0);
    EXPECT_EQ(w.record().TotalDrone, 1);
    // New units take the lowest free slot. Slot 0 holds the starting tank, so the bought tank goes
    // to 1 and the drone to 2, and the remaining slots must stay empty.
    std::vector<std::string> expected(w.army.slots.size());
    expected[0] = "tank_01";
    expected[1] = "tank_01";
    expected[2] = "drone_01";
    EXPECT_EQ(Grid(w), expected);
    EXPECT_EQ(w.RecordId(2), "drone_01");
}

TEST(ArmyFlow, BuyingWithEveryActiveSlotTakenChargesNothing) {
    ArmyWorld w(/*withGameFlow=*/true);
    w.Frames(1);
    // Inactive slots are left empty on purpose: the final grid check then also shows that a
    // purchase does not spill into them.
    std::vector<std::string> full;
    for (Slot* s : w.army.slots)
        full.push_back(s->IsActive ? "drone_01" : "");
    w.SetUpArmy(full);
    // Far more than either price, so the refusals below can only come from the lack of a slot.
    w.record().coin = 5000;
    const int tanks = w.record().TotalTank;
    EXPECT_FALSE(EconomyManager::Instance()->AddTank());
    EXPECT_FALSE(EconomyManager::Instance()->AddDrone());
    EXPECT_EQ(w.record().coin, 5000.0);
    EXPECT_EQ(w.record().TotalTank, tanks);
    // The total counts purchases, so it stays at zero although drones fill the active slots.
    EXPECT_EQ(w.record().TotalDrone, 0);
    EXPECT_EQ(Grid(w), full);
}

TEST(ArmyFlow, TheArmySurvivesASaveAndAReload) {
    // The process id keeps test runs that go on at the same time out of each other's saves.
    const auto dir =
        std::filesystem::temp_directory_path() / ("slotfront-army-save-reload-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same id may have left, so that the first world
    // starts without a save.
    std::filesystem::remove_all(dir);
    std::vector<std::string> saved;
    {
        ArmyWorld w(WorldOptions{true, dir});
        w.Frames(1);
        w.record().coin = 5000;
        ASSERT_TRUE(EconomyManager::Instance()->AddTank());
        ASSERT_TRUE(EconomyManager::Instance()->AddDrone());
        w.DragSlots(1, 0); // two level-1 tanks merge into slot 0
        w.DragSlots(2, 7); // the drone moves to the back row
        saved = Grid(w);
        ASSERT_EQ(saved[0], "tank_02");
        ASSERT_EQ(saved[7], "drone_01");
        w.scene.SendPause(true); // a save point
    }
    {
        ArmyWorld w(WorldOptions{true, dir});
        w.Frames(1);
        EXPECT_EQ(Grid(w), saved);
        EXPECT_EQ(w.record().MaxUnLockedTankLevel, 2);
        // Two tanks were counted and merging them does not lower the total, though a single
        // tank_02 now stands in the grid.
        EXPECT_EQ(w.record().TotalTank, 2);
        EXPECT_EQ(w.record().TotalDrone, 1);
    }
    std::filesystem::remove_all(dir);
}
