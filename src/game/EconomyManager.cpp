/*
 * Derives unit prices from purchase counts, changes the balance in GameData::current and announces
 * it on the channels. A purchase places the unit, pays, raises the count and then refreshes the
 * buttons, in that order. GameData::current must be set before balances, counts or rewards are
 * used.
 */
#include "game/EconomyManager.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "foundation/EventChannels.h"
#include "foundation/Mathi.h"
#include "game/GameConstants.h"
#include "game/save/GameData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

using Velmo::Data::GameData;

namespace {
// 32-bit product that wraps instead of overflowing, as the saved price rules are defined.
std::int32_t WrappingMul(std::int32_t a, std::int32_t b) {
    // Signed overflow is undefined, so the product is taken unsigned and cast back: 30,000,000 x
    // 100 becomes -1,294,967,296.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
} // namespace

double EconomyManager::UnitPrice(int count, int basePrice) {
    const std::int32_t a = WrappingMul(count, basePrice);
    const float b = std::floor(static_cast<float>(a) * INFLATION);
    // Only this term lifts the count to at least 1. At base price 100, count 0 gives 0 + 100 =
    // 100, count 1 gives 135 + 100 = 235 and count 2 gives 270 + 200 = 470.
    const std::int32_t c = WrappingMul(Mathi::Clamp(count, 1, INT_MAX), basePrice);
    return static_cast<double>(b) + static_cast<double>(c);
}

double EconomyManager::CurrentTankPrice() const {
    return UnitPrice(GameData::current->TotalTank, tankPrice);
}

double EconomyManager::CurrentDronePrice() const {
    return UnitPrice(GameData::current->TotalDrone, dronePrice);
}

bool EconomyManager::CanSpend(double amount) const {
    return amount <= GameData::current->coin;
}

int EconomyManager::totalUnitCoint() const {
    // Summed in 64 bits so two large counts cannot overflow before the clamp.
    const std::int64_t sum = std::int64_t{GameData::current->TotalTank} + GameData::current->TotalDrone;
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

bool EconomyManager::AddTank() {
    return AddUnit(hooks.tankUnitId, GameData::current->TotalTank, tankPrice);
}

bool EconomyManager::AddDrone() {
    return AddUnit(hooks.droneUnitId, GameData::current->TotalDrone, dronePrice);
}

bool EconomyManager::AddUnit(const std::function<std::string()>& unitId, std::int32_t& total, int basePrice) {
    // Placement comes first: without a free slot or a hook, neither the coins nor the count change
    // and no event goes out.
    if (!hooks.addUnit || !unitId || !hooks.addUnit(unitId()))
        return false;
    // The price of the count before this purchase.
    SpendCoin(UnitPrice(total, basePrice));
    // The coin event above was raised with the old count; the UI event below follows the
    // increment, so buttons can read the next price.
    Velmo::Data::SaturatingIncrement(total);
    if (ForceUIUpdateChannel)
        ForceUIUpdateChannel->RaiseEvent();
    return true;
}

void EconomyManager::AddCoin(double amount) {
    GameData::current->AddCoin(amount);
    if (OnCoinChangeChannel)
        OnCoinChangeChannel->RaiseEvent(GameData::current->coin);
    if (ForceUIUpdateChannel)
        ForceUIUpdateChannel->RaiseEvent();
}

// Raises only the coin channel, unlike AddCoin; AddUnit raises the UI update itself once the count
// is right.
void EconomyManager::SpendCoin(double amount) {
    GameData::current->RemoveCoin(amount);
    if (OnCoinChangeChannel)
        OnCoinChangeChannel->RaiseEvent(GameData::current->coin);
}

double EconomyManager::CalcDamage(int damage) const {
    // Damage 25 gives floor(2.5) = 2 and pays 27; damage below 10 earns no bonus.
    const float bonus = std::floor(static_cast<float>(damage) * INCOME_INFLATION);
    return static_cast<double>(damage) + static_cast<double>(bonus);
}

double EconomyManager::RewardCalc(GameState gameState) const {
    float r = static_cast<float>(GameData::current->level) * GameConstants::STAGE_COMPLATE_MULTIPLER;
    // States other than Win keep the plain reward: level 10 gives about 377, or about 1131 for a
    // win.
    if (gameState == GameState::Win)
        r = static_cast<float>(GameConstants::STAGE_WIN_MULTIPLER) * r;
    return static_cast<double>(r);
}

double EconomyManager::ClaimIncomeCalc(GameState gameState) const {
    const double x = RewardCalc(gameState);
    if (gameState == GameState::Lose) {
        // The int casts pick the whole-number draw, whose upper bound is excluded. Each call for a
        // loss draws again, so a caller that shows the amount must keep it to pay the same.
        const int k = engine::Random::Range(static_cast<int>(GameConstants::LOSE_COMPLATE_MULTIPLER),
                                            static_cast<int>(GameConstants::WIN_BONUS_MULTIPLER));
        return x * static_cast<double>(k);
    }
    // RewardCalc has already tripled x for a win, so this multiplies on top of that.
    if (gameState == GameState::Win)
        return x * static_cast<double>(GameConstants::WIN_BONUS_MULTIPLER);
    return x;
}

void EconomyManager::OnUpdate() {
    const engine::InputSystem* input = engine::InputSystem::Find(scene());
    // GetKey holds true while the key is down, so the total gained depends on the frame rate.
    if (input && input->GetKey(engine::Key::Space))
        AddCoin(2.0 * CurrentTankPrice());
}
