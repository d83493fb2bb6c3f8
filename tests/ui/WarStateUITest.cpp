#include "ui/WarStateUI.h"

#include "army/UnitDataSO.h"
#include "support/GameSceneFixture.h"

using namespace scenetest;

namespace {

class BattleBar : public GameSceneFixture {
protected:
    WarStateUI& bar() { return *world->ui.battleBar; }
    int levelsPlayed() const { return Velmo::Data::GameData::current->TotalLevelsPlayed; }
};

TEST_F(BattleBar, BeforeTheFightItComparesFullStrengthAndTheBarFollowsItsTarget) {
    Build({"tank_01", "tank_01", "tank_01"});
    ASSERT_EQ(player().UnitList.size(), 3u);
    const int mine = 3 * player().UnitList.front()->Data().MaxHealth;
    int theirs = 0;
    for (const Unit* u : enemy().UnitList)
        theirs += u->Data().MaxHealth;
    for (Unit* u : player().UnitList)
        u->currentHealth = 1; // not read outside a fight
    Frame();
    EXPECT_EQ(bar().playerTotalHealth, mine);
    EXPECT_EQ(bar().enemyTotalHealth, theirs);
    EXPECT_EQ(bar().totalHealth(), mine + theirs);
    const float target = float(mine) / float(mine + theirs);
    EXPECT_FLOAT_EQ(bar().fillAmount, target);
    const float shown = bar().fill->fillAmount;
    Frame();
    // Each frame closes the gap by frame time x 2.
    EXPECT_NEAR(bar().fill->fillAmount, shown + (target - shown) * (2.f * kFrame), 1e-5f);
    Run(5.f);
    EXPECT_NEAR(bar().fill->fillAmount, target, 1e-3f);
}

TEST_F(BattleBar, DuringTheFightItCountsCurrentHealth) {
    Build({"tank_01", "tank_01"}, 1); // two enemies at level 1
    StartFight();
    Frame();
    ASSERT_EQ(player().UnitList.size(), 2u);
    ASSERT_EQ(enemy().UnitList.size(), 2u);
    player().UnitList[0]->TakeDamage(30);
    enemy().UnitList[1]->TakeDamage(25);
    Frame();
    int mine = 0, theirs = 0, full = 0;
    for (const Unit* u : player().UnitList) {
        mine += u->currentHealth;
        full += u->Data().MaxHealth;
    }
    for (const Unit* u : enemy().UnitList) {
        theirs += u->currentHealth;
        full += u->Data().MaxHealth;
    }
    ASSERT_LE(mine + theirs, full - 55); // the hits are still in the sums
    EXPECT_EQ(bar().playerTotalHealth, mine);
    EXPECT_EQ(bar().enemyTotalHealth, theirs);
    EXPECT_FLOAT_EQ(bar().fillAmount, float(mine) / float(mine + theirs));
    EXPECT_EQ(game().GameState(), GameState::Fight);
}

TEST_F(BattleBar, TheLastEnemyDyingEndsTheFightOnceAsAWin) {
    Build({"tank_01"});
    StartFight();
    Frame();
    EXPECT_EQ(bar().enemyTotalHealth, enemy().UnitList.front()->currentHealth);
    EXPECT_EQ(bar().playerTotalHealth, player().UnitList.front()->currentHealth);
    EXPECT_GT(bar().enemyTotalHealth, 0);
    const int played = levelsPlayed();
    Unit* last = enemy().UnitList.front();
    last->TakeDamage(last->currentHealth);
    EXPECT_EQ(game().GameState(), GameState::Fight);
    Frame();
    EXPECT_EQ(game().GameState(), GameState::Win);
    EXPECT_EQ(levelsPlayed(), played + 1);
    EXPECT_FLOAT_EQ(bar().fillAmount, 1.f);
    Run(0.5f);
    EXPECT_EQ(levelsPlayed(), played + 1); // not ended again
}

TEST_F(BattleBar, BothArmiesDyingInTheSameFrameIsALoss) {
    Build({"tank_01"});
    StartFight();
    Frame();
    const float before = bar().fillAmount;
    for (TeamBase* base : {static_cast<TeamBase*>(&player()), static_cast<TeamBase*>(&enemy())})
        base->FlagCaptured(); // every unit dies with a hit of its remaining health
    Frame();
    EXPECT_EQ(game().GameState(), GameState::Lose);
    // Nothing left on either side: the target stays where it was.
    EXPECT_FLOAT_EQ(bar().fillAmount, before);
    EXPECT_EQ(bar().totalHealth(), 0);
}

// Health values the designer data accepts (up to 2^31 - 1 each) add up past the int32
// range over an army; the sums are 64-bit and the bar stays a fraction.
TEST_F(BattleBar, ArmyHealthSumsPastTheInt32Range) {
    Build({"tank_01", "tank_01", "tank_01"});
    StartFight();
    Frame();
    for (Unit* u : player().UnitList)
        u->currentHealth = 1000000000;
    for (Unit* u : enemy().UnitList)
        u->currentHealth = 2147483647;
    Frame();
    EXPECT_EQ(bar().playerTotalHealth, 3000000000LL);
    EXPECT_EQ(bar().enemyTotalHealth, 2147483647LL * static_cast<std::int64_t>(enemy().UnitList.size()));
    EXPECT_GT(bar().fillAmount, 0.f);
    EXPECT_LT(bar().fillAmount, 1.f);
    EXPECT_EQ(game().GameState(), GameState::Fight);
}

} // namespace
