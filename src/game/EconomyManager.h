#pragma once

#include "foundation/SceneSingleton.h"
#include "game/GameState.h"

#include <cstdint>
#include <functional>
#include <string>

class DoubleEventChannelSO;
class VoidEventChannelSO;

// Every coin moves through here: unit prices and purchases, income from damage dealt to the
// enemy, and the end-of-fight reward formulas. The balance and purchase counts live in
// GameData::current; this class only announces their changes.
//
// Prices and rewards are partly computed in single precision; those steps are deliberate,
// since the results are shown and saved.
class EconomyManager : public SceneSingleton<EconomyManager> {
public:
    static constexpr float INFLATION = 1.35f;       // price growth per unit already owned
    static constexpr float INCOME_INFLATION = 0.1f; // bonus share of income from damage
    static constexpr int tankPrice = 100;
    static constexpr int dronePrice = 100;

    // Raised with the new balance; optional.
    DoubleEventChannelSO* OnCoinChangeChannel = nullptr;
    // Purchase buttons re-evaluate.
    VoidEventChannelSO* ForceUIUpdateChannel = nullptr;

    // Calls into the army. Without them a purchase finds no slot and fails.
    struct Hooks {
        // Places a new level-1 unit of the catalogue id in the first free usable slot of the
        // player's base (PlayerBase::AddUnit); false when no slot is free.
        std::function<bool(const std::string& unitID)> addUnit;
        // Catalogue ids of the first tank and drone (UnitDatabase PLAYER_TANK_01_ID / PLAYER_DRONE_01_ID).
        std::function<std::string()> tankUnitId;
        std::function<std::string()> droneUnitId;
    };
    Hooks hooks;

    // Price of the next unit when `count` of its kind were bought: rises by 235 per unit,
    // and a count of 0 costs the base price.
    static double UnitPrice(int count, int basePrice);

    double CurrentTankPrice() const;
    double CurrentDronePrice() const;
    bool CanSpend(double amount) const;
    bool CanBuyTank() const { return CanSpend(CurrentTankPrice()); }
    bool CanBuyDrone() const { return CanSpend(CurrentDronePrice()); }
    int totalUnitCoint() const;

    // Places and pays one unit. Does not check the balance: callers check CanSpend first.
    bool AddTank();
    bool AddDrone();

    void AddCoin(double amount);
    void SpendCoin(double amount);

    // Coins earned for `damage` dealt to an enemy unit: the damage plus a tenth, floored.
    double CalcDamage(int damage) const;
    // level x 37.7, tripled for a win.
    double RewardCalc(GameState gameState) const;
    // The rewarded claim: a win pays 10 x, a loss 5..9 x (random) the plain reward.
    double ClaimIncomeCalc(GameState gameState) const;

protected:
    // Developer key: holding Space adds twice the tank price every frame.
    void OnUpdate() override;

private:
    bool AddUnit(const std::function<std::string()>& unitId, std::int32_t& total, int basePrice);
};
