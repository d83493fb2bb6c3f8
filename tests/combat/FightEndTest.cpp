#include "army/UnitDataSO.h"
#include "combat/Flag.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "foundation/GameChannels.h"
#include "foundation/Utils.h"
#include "game/EconomyManager.h"
#include "presentation/DamagePopup.h"
#include "presentation/ToastMessage.h"
#include "support/GameSceneFixture.h"

using namespace scenetest;

namespace {

struct Announcements {
    std::vector<std::string> log;
    void Win() { log.push_back("win"); }
    void Lose() { log.push_back("lose"); }
    void Captured(Team t) { log.push_back(t == Team::Enemy ? "enemy flag" : "player flag"); }
};

class FightEnd : public GameSceneFixture {
protected:
    Announcements heard;

    void Listen() {
        world->channels.OnWinStateChannel.Subscribe(&heard, &Announcements::Win);
        world->channels.OnLoseStateChannel.Subscribe(&heard, &Announcements::Lose);
        world->channels.FlagCapturedChannel.Subscribe(&heard, &Announcements::Captured);
    }
    void TearDown() override {
        if (world) {
            world->channels.OnWinStateChannel.Unsubscribe(&heard, &Announcements::Win);
            world->channels.OnLoseStateChannel.Unsubscribe(&heard, &Announcements::Lose);
            world->channels.FlagCapturedChannel.Unsubscribe(&heard, &Announcements::Captured);
        }
        GameSceneFixture::TearDown();
    }
    double Pay(int damage) { return EconomyManager::Instance()->CalcDamage(damage); }
    // The floating texts on screen that read `text`.
    std::vector<DamagePopup*> TextsReading(const std::string& text) {
        std::vector<DamagePopup*> found;
        for (DamagePopup* p : scene().FindObjectsOfType<DamagePopup>())
            if (p->tmp_text->text() == text)
                found.push_back(p);
        return found;
    }
};

TEST_F(FightEnd, AWipedOutEnemyIsAWinAnnouncedOnePointFiveSecondsLaterAndEveryHitPaid) {
    // One tank against the first stage's single tank.
    Build({"tank_03"});
    Listen();
    ASSERT_EQ(player().UnitList.size(), 1u);
    ASSERT_EQ(enemy().UnitList.size(), 1u);
    const int damage = player().UnitList.front()->Data().Damage;
    const int health = enemy().UnitList.front()->Data().MaxHealth;
    const int hits = (health + damage - 1) / damage; // the killing hit pays in full too
    const double before = coins();
    StartFight();
    const float fought = RunUntil([&] { return game().GameState() != GameState::Fight; }, 60.f);
    ASSERT_LT(fought, 60.f);
    EXPECT_EQ(game().GameState(), GameState::Win);
    EXPECT_TRUE(enemy().UnitList.empty());
    EXPECT_DOUBLE_EQ(coins() - before, hits * Pay(damage));
    EXPECT_TRUE(heard.log.empty());
    const float announced = RunUntil([&] { return !heard.log.empty(); }, 5.f);
    EXPECT_NEAR(announced, 1.5f, kFrame + 1e-3f);
    EXPECT_EQ(heard.log, std::vector<std::string>{"win"});
    EXPECT_EQ(Velmo::Data::GameData::current->level, 1);
}

TEST_F(FightEnd, TheEnemyFlagFallingIsAWinAndPaysForTheHealthTheEnemyHadLeft) {
    Build({"tank_01"});
    Listen();
    StartFight();
    Frame();
    // The enemy holds its fire; our tank stands in the enemy flag's trigger, beyond the
    // line where units stop.
    for (Unit* u : enemy().UnitList)
        u->SetEnabled(false);
    Unit* mine = player().UnitList.front();
    mine->SetPosition({0.f, 0.f, 3.3f});
    // Ours holds its fire too: it found the enemy in range at the start.
    mine->nextAttackTime = 1e9f;
    Unit* theirs = enemy().UnitList.front();
    theirs->currentHealth = 50;
    const double before = coins();
    Flag& flag = *world->combat.flags[size_t(Team::Enemy)];
    const float t = RunUntil([&] { return flag.IsCaptured; }, 5.f);
    EXPECT_NEAR(t, 1.6f, 2.f * kFrame + 1e-3f); // the move lands at the next step
    EXPECT_EQ(game().GameState(), GameState::Win);
    EXPECT_EQ(heard.log, std::vector<std::string>{"enemy flag"});
    // The enemy's last unit died with a hit of its remaining health, which paid.
    EXPECT_TRUE(enemy().UnitList.empty());
    EXPECT_TRUE(theirs->isDead());
    EXPECT_DOUBLE_EQ(coins() - before, Pay(50));
    const float announced = RunUntil([&] { return heard.log.size() > 1; }, 5.f);
    EXPECT_NEAR(announced, 1.5f, kFrame + 1e-3f);
    EXPECT_EQ(heard.log.back(), "win");
}

TEST_F(FightEnd, ThePlayersFlagFallingIsALossAndEveryPlayerUnitDies) {
    Build({"tank_01", "tank_01"});
    Listen();
    StartFight();
    Frame();
    for (Unit* u : player().UnitList)
        u->SetEnabled(false);
    Unit* theirs = enemy().UnitList.front();
    theirs->SetPosition({0.f, 0.f, -3.3f});
    const double before = coins();
    RunUntil([&] { return game().GameState() != GameState::Fight; }, 5.f);
    EXPECT_EQ(game().GameState(), GameState::Lose);
    // The game manager has the player's base kill its units; the enemy's are untouched.
    EXPECT_TRUE(player().UnitList.empty());
    EXPECT_EQ(enemy().UnitList.size(), 1u);
    EXPECT_DOUBLE_EQ(coins(), before); // player units pay nothing
    Run(1.6f);
    EXPECT_EQ(heard.log, (std::vector<std::string>{"player flag", "lose"}));
}

// A paid reward does not pop up over the field: its amount flies to the coin counter.
TEST_F(FightEnd, AClaimFliesItsRewardToTheCoinCounterAndAnUnpaidAdShowsTheToast) {
    Build({"tank_03"});
    Listen();
    StartFight();
    RunUntil([&] { return game().GameState() != GameState::Fight; }, 60.f);
    RunUntil([&] { return !heard.log.empty(); }, 5.f);
    ASSERT_EQ(heard.log, std::vector<std::string>{"win"});
    engine::ui::Text* flight = nullptr;
    for (engine::ui::Text* t : scene().FindObjectsOfType<engine::ui::Text>(true))
        if (t->gameObject().name() == "RewardFlight")
            flight = t;
    ASSERT_NE(flight, nullptr);
    game().ClaimReward(); // level 1: paid at once
    const std::string reward = "$" + Utils::ScoreShow(game().reward, "F0");
    EXPECT_TRUE(TextsReading(reward).empty()) << "the reward pops up over the field";
    EXPECT_TRUE(flight->gameObject().activeInHierarchy());
    EXPECT_EQ(flight->text(), reward);
    Run(1.f);
    EXPECT_FALSE(flight->gameObject().activeInHierarchy()) << "landed on the counter";

    // A rewarded ad closed without its reward: the notice, then the plain reward on its way.
    game().OnRewardedAdReturn(false);
    ToastMessage& toast = *world->presentation.toast;
    EXPECT_EQ(toast.textMessage->text(), "Ad is not available.");
    EXPECT_TRUE(flight->gameObject().activeInHierarchy());
    EXPECT_EQ(flight->text(), "$" + Utils::ScoreShow(game().reward, "F0"));
    Run(0.5f);
    EXPECT_FLOAT_EQ(toast.canvasGroup->alpha, 1.f);
    Run(3.5f);
    EXPECT_FLOAT_EQ(toast.canvasGroup->alpha, 0.f);
}

} // namespace
