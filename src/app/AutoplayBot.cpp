#include "app/AutoplayBot.h"

#include "app/GameScene.h"
#include "army/EnemyBase.h"
#include "army/EnemyController.h"
#include "army/PlayerBase.h"
#include "army/Slot.h"
#include "army/UnitIdentitySO.h"
#include "combat/Unit.h"
#include "game/EconomyManager.h"

namespace {
// Moves per arrangement, a guard against a bot that keeps finding "something to do".
constexpr int kMaxMovesPerLevel = 64;
} // namespace

void AutoplayBot::Arrange() {
    for (int moves = 0; moves < kMaxMovesPerLevel; ++moves)
        if (!MergeOnePair() && !BuyOne())
            return;
}

PlayerBase& AutoplayBot::player() const {
    return *m_world.army.playerBase;
}

EnemyBase* AutoplayBot::enemy() const {
    return m_world.army.enemyController->currentBase.get();
}

// Drags one unit of the first mergeable pair (same entry, a next level exists) onto the other.
bool AutoplayBot::MergeOnePair() {
    const auto& slots = player().Slots;
    for (size_t a = 0; a < slots.size(); ++a) {
        const Unit* ua = slots[a]->Unit();
        if (!ua || !ua->Identity || !ua->Identity->NextUnitPf)
            continue;
        for (size_t b = a + 1; b < slots.size(); ++b) {
            const Unit* ub = slots[b]->Unit();
            if (ub && ub->Identity && ub->Identity->id == ua->Identity->id)
                return m_driver.DragSlots(int(b), int(a)) == PlayDriver::Drag::Done && slots[b]->IsEmpty();
        }
    }
    return false;
}

bool AutoplayBot::HasFreeSlot() const {
    for (const Slot* s : player().Slots)
        if (s->IsActive && s->IsEmpty())
            return true;
    return false;
}

// The cheaper kind first; a tank when the prices are equal.
bool AutoplayBot::BuyOne() {
    EconomyManager* economy = EconomyManager::Instance();
    if (!economy || !HasFreeSlot())
        return false;
    const bool droneFirst = economy->CurrentDronePrice() < economy->CurrentTankPrice();
    for (bool drone : {droneFirst, !droneFirst}) {
        // A tutorial step may hide a buy button.
        if (!m_driver.ButtonShowing(drone ? "BuyDrone" : "BuyTank") ||
            !(drone ? economy->CanBuyDrone() : economy->CanBuyTank()))
            continue;
        const double price = drone ? economy->CurrentDronePrice() : economy->CurrentTankPrice();
        const bool bought = m_driver.BuyUnit(drone) == PlayDriver::Buy::Bought;
        if (bought)
            m_spent += price;
        return bought;
    }
    return false;
}
