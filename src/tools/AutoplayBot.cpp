#include "tools/AutoplayBot.h"

#include "app/GameScene.h"
#include "army/EnemyBase.h"
#include "army/EnemyController.h"
#include "army/PlayerBase.h"
#include "army/Slot.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "combat/Drone.h"
#include "combat/Unit.h"
#include "engine/core/Random.h"
#include "game/EconomyManager.h"

#include <algorithm>

namespace {
// Moves per arrangement, a guard against a bot that keeps finding "something to do".
constexpr int kMaxMovesPerLevel = 64;
// Purchases the bot plans ahead when it picks a kind.
constexpr int kLookAhead = 12;
constexpr float kDearerShare = 0.5f;

int Units(const AutoplayBot::Plan& p) {
    int n = 0;
    for (const auto& kind : p.count)
        for (int c : kind)
            n += c;
    return n;
}
} // namespace

AutoplayBot::Plan AutoplayBot::AfterPurchase(Plan plan, bool drone) {
    auto& c = plan.count[drone ? 1 : 0];
    const int top = std::clamp(plan.top[drone ? 1 : 0], 1, int(c.size()));
    ++c[0];
    for (int level = 0; level + 1 < top; ++level)
        while (c[size_t(level)] >= 2) {
            c[size_t(level)] -= 2;
            ++c[size_t(level) + 1];
        }
    return plan;
}

int AutoplayBot::PurchasesAhead(const Plan& plan, int depth) {
    if (depth <= 0 || Units(plan) >= plan.slots)
        return 0;
    int best = 0;
    for (bool drone : {false, true}) {
        best = std::max(best, 1 + PurchasesAhead(AfterPurchase(plan, drone), depth - 1));
        if (best > depth - 1)
            break;
    }
    return best;
}

AutoplayBot::Plan AutoplayBot::CurrentPlan() const {
    Plan plan;
    // Each kind's top level: the length of the merge chain from the unit the shop sells.
    const auto& units = UnitDatabase::Instance()->units;
    for (size_t kind = 0; kind < 2 && kind < units.size(); ++kind) {
        int top = 1;
        for (const UnitIdentitySO* u = units[kind]; u && u->NextUnitPf && top < int(plan.count[0].size());
             u = u->NextUnitPf->Identity)
            ++top;
        plan.top[kind] = top;
    }
    for (const Slot* s : player().Slots) {
        if (!s->IsActive)
            continue;
        ++plan.slots;
        const Unit* u = s->Unit();
        if (!u || !u->Identity || !u->Identity->Data)
            continue;
        const int level = std::clamp(u->Level(), 1, int(plan.count[0].size()));
        ++plan.count[dynamic_cast<const Drone*>(u) ? 1 : 0][size_t(level - 1)];
    }
    return plan;
}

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

// The kind that keeps the grid open longest; of two equally good, either, at even odds. The other kind only
// when it is as good or keeps the grid open for the whole look-ahead: buying it just because the better one
// is dear could box the grid in.
bool AutoplayBot::BuyOne() {
    EconomyManager* economy = EconomyManager::Instance();
    if (!economy || !HasFreeSlot())
        return false;
    const Plan plan = CurrentPlan();
    const int aheadTank = 1 + PurchasesAhead(AfterPurchase(plan, false), kLookAhead - 1);
    const int aheadDrone = 1 + PurchasesAhead(AfterPurchase(plan, true), kLookAhead - 1);
    // Players differ: when both kinds keep the grid as open, the dearer one is as likely as
    // the cheaper (a draw from the game's seeded generator, so a run still repeats).
    const bool cheaperDrone = economy->CurrentDronePrice() < economy->CurrentTankPrice();
    const bool droneFirst = aheadDrone != aheadTank                  ? aheadDrone > aheadTank
                            : engine::Random::value() < kDearerShare ? !cheaperDrone
                                                                     : cheaperDrone;
    const int bestAhead = std::max(aheadTank, aheadDrone);
    for (bool drone : {droneFirst, !droneFirst}) {
        const int ahead = drone ? aheadDrone : aheadTank;
        if (ahead < bestAhead && ahead < kLookAhead)
            continue;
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
