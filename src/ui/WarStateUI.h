#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

#include <cstdint>
#include <vector>

class PlayerBase;
class EnemyController;
class BoolEventChannelSO;
class Unit;

// The battle bar: the player's share of both armies' health, and the place where a wiped-out
// army ends the fight. Runs every frame in every state.
class WarStateUI : public engine::Component {
public:
    // The bar's drawable (set by the screens' assembly); the bar only writes its fill.
    engine::ui::SlicedFillImage* fill = nullptr;
    PlayerBase* playerBase = nullptr;
    EnemyController* enemyController = nullptr;
    // Held; not listened to.
    BoolEventChannelSO* FightStateChannel = nullptr;
    BoolEventChannelSO* InitializeStateChannel = nullptr;
    // 64-bit: designer data allows health values whose sum over an army passes 2^31.
    std::int64_t playerTotalHealth = 0;
    std::int64_t enemyTotalHealth = 0;
    float lerpSpeed = 2.f;
    // Where the bar is heading.
    float fillAmount = 0.5f;

    std::int64_t totalHealth() const { return playerTotalHealth + enemyTotalHealth; }
    // Adds the army's health to the total: current health in a fight, full health otherwise.
    void GetTeamTotalHealth(const std::vector<Unit*>& unitList, std::int64_t& totalHealthRef) const;
    void Test();

protected:
    void OnUpdate() override;
};
