/*
 * Each frame sums both armies' health, turns the sums into a target share, lets the fight end on a
 * zero sum, then eases the drawn bar towards the target. With 300 health against 100 the target is
 * 0.75.
 */
#include "ui/WarStateUI.h"

#include "army/EnemyBase.h"
#include "army/EnemyController.h"
#include "army/PlayerBase.h"
#include "army/UnitDataSO.h"
#include "combat/Unit.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/GameManager.h"

#include <algorithm>

namespace {

bool InFight() {
    const GameManager* gm = GameManager::Instance();
    return gm && gm->GameState() == GameState::Fight;
}

} // namespace

void WarStateUI::GetTeamTotalHealth(const std::vector<Unit*>& unitList, std::int64_t& totalHealthRef) const {
    const bool fight = InFight();
    for (const Unit* unit : unitList)
        totalHealthRef += fight ? unit->currentHealth : unit->Data().MaxHealth;
}

void WarStateUI::Test() {
    // The sums start from 0 each frame because GetTeamTotalHealth only adds. A missing base leaves
    // its sum at 0, which in a fight counts as a wiped-out army.
    playerTotalHealth = 0;
    enemyTotalHealth = 0;
    if (playerBase)
        GetTeamTotalHealth(playerBase->UnitList, playerTotalHealth);
    if (enemyController)
        if (const EnemyBase* enemy = enemyController->currentBase.get())
            GetTeamTotalHealth(enemy->UnitList, enemyTotalHealth);
    // Both armies gone together leaves the quotient undefined: keep the previous target.
    if (totalHealth() != 0)
        fillAmount = float(double(playerTotalHealth) / double(totalHealth()));
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->GameState() != GameState::Fight)
        return;
    // The player's army first: when both die in the same frame the fight is lost.
    if (playerTotalHealth == 0)
        gm->EndFight(GameState::Lose);
    else if (enemyTotalHealth == 0)
        gm->EndFight(GameState::Win);
}

void WarStateUI::OnUpdate() {
    Test();
    // At 1/60 s and speed 2 the bar covers about 3% of the gap per frame. The clamp stops a frame
    // longer than 0.5 s from overshooting the target.
    const float t = std::clamp(time().deltaTime() * lerpSpeed, 0.f, 1.f);
    fill->fillAmount += (fillAmount - fill->fillAmount) * t;
}
