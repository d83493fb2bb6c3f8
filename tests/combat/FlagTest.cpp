#include "combat/Flag.h"

#include "combat/Tank.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleEffect.h"
#include "game/GameManager.h"
#include "support/CombatArena.h"

#include <gtest/gtest.h>
#include <vector>

using namespace arena;
using engine::Vec3;

namespace {

struct Listener {
    std::vector<Team> captured;
    int wins = 0;
    int loses = 0;
    void OnCaptured(Team t) { captured.push_back(t); }
    void OnWin() { ++wins; }
    void OnLose() { ++loses; }
};

struct FlagFixture : ::testing::Test {
    Listener listener;
    Arena a{DefaultUnits(), {.gameFlow = true}};
    Flag* enemyFlag = nullptr;
    Flag* playerFlag = nullptr;
    GameManager* gm = nullptr;

    void SetUp() override {
        enemyFlag = &BuildFlag(a.ctx, a.data, Team::Enemy);
        playerFlag = &BuildFlag(a.ctx, a.data, Team::Player);
        a.channels.FlagCapturedChannel.Subscribe(&listener, &Listener::OnCaptured);
        a.channels.OnWinStateChannel.Subscribe(&listener, &Listener::OnWin);
        a.channels.OnLoseStateChannel.Subscribe(&listener, &Listener::OnLose);
        a.Frame(); // the game manager starts: set-up, then Idle
        gm = GameManager::Instance();
        ASSERT_EQ(gm->GameState(), GameState::Idle);
    }
    void TearDown() override {
        a.channels.FlagCapturedChannel.Unsubscribe(&listener, &Listener::OnCaptured);
        a.channels.OnWinStateChannel.Unsubscribe(&listener, &Listener::OnWin);
        a.channels.OnLoseStateChannel.Unsubscribe(&listener, &Listener::OnLose);
    }
    // A player tank standing inside the enemy flag's trigger; inert (the flag only needs
    // its body there).
    Unit* Attacker(float x) { return a.Spawn("tank", {x, 0.f, 3.3f}); }
    void StartFight() { gm->GameStateChange(GameState::Fight); }
};

TEST_F(FlagFixture, OneAttackerCapturesInOnePointSixSecondsAndTheWinFollowsOnePointFiveLater) {
    Attacker(0.f);
    StartFight();
    const float t = a.RunUntil([&] { return enemyFlag->IsCaptured; }, 5.f);
    // One report per frame lowers it by a frame's worth: 1.6 s give or take a frame.
    EXPECT_NEAR(t, 1.6f, Arena::kFrame + 1e-3f);
    EXPECT_LE(enemyFlag->height(), 0.f);
    EXPECT_EQ(gm->GameState(), GameState::Win); // at once
    EXPECT_EQ(listener.captured, std::vector<Team>{Team::Enemy});
    EXPECT_TRUE(enemyFlag->PlayerFlag->activeSelf()); // the capturer's colours
    EXPECT_FALSE(enemyFlag->EnemyFlag->activeSelf());
    EXPECT_TRUE(enemyFlag->captureVFX->isPlaying());
    const float announce = a.RunUntil([&] { return listener.wins > 0; }, 5.f);
    EXPECT_NEAR(announce, 1.5f, Arena::kFrame + 1e-3f);
    EXPECT_EQ(listener.loses, 0);
    // The captured flag rises back in 0.8 s and ignores the attacker still standing there.
    a.Run(0.9f);
    EXPECT_GE(enemyFlag->height(), Flag::FLAG_TOP_POSITION);
    EXPECT_FALSE(enemyFlag->IsUp);
    a.Run(1.f);
    EXPECT_GE(enemyFlag->height(), Flag::FLAG_TOP_POSITION);
    EXPECT_EQ(listener.captured.size(), 1u);
}

TEST_F(FlagFixture, TwoAttackersLowerItNoFasterThanOne) {
    Attacker(-1.f);
    Attacker(1.f);
    StartFight();
    a.Run(0.8f);
    EXPECT_NEAR(enemyFlag->height(), 0.8f, Arena::kFrame + 1e-3f);
    const float t = a.RunUntil([&] { return enemyFlag->IsCaptured; }, 5.f);
    EXPECT_NEAR(t, 0.8f, Arena::kFrame + 1e-3f);
}

TEST_F(FlagFixture, ContactsOutsideTheFightNeverLowerIt) {
    Attacker(0.f);
    a.Run(1.f); // Idle
    EXPECT_FLOAT_EQ(enemyFlag->height(), Flag::FLAG_TOP_POSITION);
    EXPECT_FALSE(enemyFlag->captureVFX->isPlaying());
}

TEST_F(FlagFixture, APartlyLoweredFlagStaysUntilTheNextAttackerContinues) {
    Unit* first = Attacker(0.f);
    StartFight();
    a.Run(0.9f);
    // Gone (back to the pool) at 0.7.
    a.RunUntil([&] { return enemyFlag->height() <= 0.7f; }, 2.f);
    engine::Despawn(first->gameObject());
    const float left = enemyFlag->height();
    EXPECT_TRUE(enemyFlag->captureVFX->isPlaying());
    a.Run(1.f);
    EXPECT_FLOAT_EQ(enemyFlag->height(), left);
    EXPECT_FALSE(enemyFlag->captureVFX->isPlaying()); // shown only while it is being pulled down
    Attacker(1.f);
    const float t = a.RunUntil([&] { return enemyFlag->IsCaptured; }, 5.f);
    EXPECT_NEAR(t, left, Arena::kFrame + 1e-3f);
    // A set-up raises it and clears everything.
    a.channels.InitializeStateChannel.RaiseEvent();
    EXPECT_FLOAT_EQ(enemyFlag->height(), Flag::FLAG_TOP_POSITION);
    EXPECT_FALSE(enemyFlag->IsCaptured);
    EXPECT_TRUE(enemyFlag->EnemyFlag->activeSelf());
}

TEST_F(FlagFixture, ThePlayersFlagFallsToEnemiesOnlyAndLoses) {
    a.Spawn("tank", {0.f, 0.f, -3.3f}); // a player unit at its own flag: no contact
    StartFight();
    a.Run(2.f);
    EXPECT_FLOAT_EQ(playerFlag->height(), Flag::FLAG_TOP_POSITION);
    a.Spawn("enemy_tank", {1.f, 0.f, -3.3f});
    a.RunUntil([&] { return playerFlag->IsCaptured; }, 5.f);
    EXPECT_EQ(gm->GameState(), GameState::Lose);
    EXPECT_EQ(listener.captured, std::vector<Team>{Team::Player});
    EXPECT_TRUE(playerFlag->EnemyFlag->activeSelf());
    EXPECT_FALSE(playerFlag->PlayerFlag->activeSelf());
    a.Run(1.6f);
    EXPECT_EQ(listener.loses, 1);
}

} // namespace
