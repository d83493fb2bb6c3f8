#include "army/UnitDataSO.h"
#include "combat/Drone.h"
#include "combat/Healthbar2.h"
#include "combat/Radar.h"
#include "combat/Tank.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/Templates.h"
#include "engine/render/Renderer.h"
#include "presentation/CameraShaker.h"
#include "support/CombatArena.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

using namespace arena;
using engine::Vec3;

namespace {

float HealthbarFill(const Unit& u) {
    return *u.healthbar->_renderer->propertyBlock().GetFloat(Healthbar2::HEALTH_ID);
}

TEST(Radar, NearestLivingTargetWithTiesToTheFirstReported) {
    Arena a;
    Unit* near = a.Spawn("enemy_tank", {1.f, 0.f, 0.f});
    Unit* tieLater = a.Spawn("enemy_tank", {-1.f, 0.f, 0.f});
    Unit* far = a.Spawn("enemy_tank", {0.f, 0.f, 2.f});
    a.Fight();
    a.Frame();
    const std::uint32_t mask = 1u << a.Layer("EnemyUnit");
    // Equal squared distances: the earlier collider (the one spawned first) wins.
    EXPECT_EQ(Radar<ITarget>::FindNearestTarget(a.scene, {0.f, 0.f, 0.f}, 5.f, mask), near);
    near->currentHealth = 0; // dead but still standing: skipped
    EXPECT_EQ(Radar<ITarget>::FindNearestTarget(a.scene, {0.f, 0.f, 0.f}, 5.f, mask), tieLater);
    tieLater->currentHealth = 0;
    EXPECT_EQ(Radar<ITarget>::FindNearestTarget(a.scene, {0.f, 0.f, 0.f}, 5.f, mask), far);
    EXPECT_EQ(Radar<ITarget>::FindNearestTarget(a.scene, {0.f, 0.f, 0.f}, 1.f, mask), nullptr);
}

TEST(Radar, OverlapsBeyondTheTenthAreDropped) {
    Arena a;
    // Ten far candidates reported first, then a nearer one. The nearest of the ten is the
    // fifth (x = -0.2); the one after them is never looked at.
    std::vector<Unit*> far;
    for (int i = 0; i < 10; ++i)
        far.push_back(a.Spawn("enemy_tank", {-2.6f + 0.6f * float(i), 0.f, 3.f}));
    a.Spawn("enemy_tank", {0.f, 0.f, 1.f});
    a.Fight();
    a.Frame();
    const std::uint32_t mask = 1u << a.Layer("EnemyUnit");
    EXPECT_EQ(Radar<ITarget>::FindNearestTarget(a.scene, {0.f, 0.f, 0.f}, 10.f, mask), far[4]);
}

TEST(UnitFight, TankAgainstTankTradesShotsUntilOneExplodes) {
    // The same gun and cadence on both sides, and half as much health again on ours: both
    // lines are clear, so the shots land alike and ours outlasts theirs.
    std::vector<UnitParams> units = DefaultUnits();
    units[0].maxHealth = 150;
    Arena a(units);
    Tank* mine = a.Spawn<Tank>("tank", {0.f, 0.f, -1.f});
    Tank* theirs = a.Spawn<Tank>("enemy_tank", {0.f, 0.f, 1.f});
    a.Fight();
    a.Frame();
    EXPECT_EQ(mine->currentHealth, 150);
    EXPECT_EQ(mine->currentTarget.get(), theirs);
    EXPECT_EQ(theirs->currentTarget.get(), mine);
    const float t =
        a.RunUntil([&] { return !theirs->isActiveAndEnabled() || !mine->isActiveAndEnabled(); }, 20.f);
    ASSERT_LT(t, 20.f);
    Tank* dead = theirs;
    Tank* alive = mine;
    EXPECT_TRUE(dead->isDead());
    EXPECT_FALSE(dead->gameObject().activeSelf()); // back in the pool
    EXPECT_TRUE(dead->col->isTrigger());
    EXPECT_FALSE(alive->isDead());
    // Every hit was reported to the base, 10 at a time, and the death once, last.
    RecordingBase* base = dead == mine ? a.playerBase : a.enemyBase;
    int damage = 0;
    for (const auto& e : base->events)
        if (e.damage > 0)
            damage += e.damage;
    EXPECT_GE(damage, 100);
    EXPECT_EQ(base->DeathsOf(dead), 1);
    EXPECT_EQ(base->events.back().damage, -1);
    EXPECT_TRUE(base->UnitList.empty());
    // Shots and one explosion, each with its sound; one vibration.
    EXPECT_GE(a.sound->CountOf("shoot_small"), 10u);
    EXPECT_EQ(a.sound->CountOf("explosion_small"), 1u);
    EXPECT_EQ(a.effects->CountOf("fx_explosion_small"), 1u);
    EXPECT_EQ(a.haptics->log(), std::vector<int>{50});
    // The survivor drops its dead target on the next frame and looks again.
    a.Frame();
    EXPECT_EQ(alive->currentTarget.get(), nullptr);
}

TEST(UnitFight, HitsUpdateTheBarAndTheKillingHitDoesNot) {
    Arena a;
    Unit* u = a.Spawn("enemy_tank", {0.f, 0.f, 2.f});
    a.Fight();
    a.Frame();
    u->TakeDamage(30);
    EXPECT_EQ(u->currentHealth, 70);
    EXPECT_FLOAT_EQ(HealthbarFill(*u), 0.7f);
    u->TakeDamage(70); // exactly the health left: dead
    EXPECT_TRUE(u->isDead());
    EXPECT_FLOAT_EQ(HealthbarFill(*u), 0.7f);
    EXPECT_FALSE(u->healthbar->_renderer->enabled());
    // A second hit in the same step finds it dead and changes nothing.
    u->TakeDamage(10);
    EXPECT_EQ(u->currentHealth, 0);
    EXPECT_EQ(a.enemyBase->DeathsOf(u), 1);
    ASSERT_EQ(a.enemyBase->events.size(), 3u);
    EXPECT_EQ(a.enemyBase->events[1].damage, 70);
}

TEST(UnitFight, AtTheFightsStartTheBarShowsFullForASecondThenFadesOverOne) {
    Arena a;
    Unit* u = a.Spawn("enemy_tank", {0.f, 0.f, 2.f});
    a.Fight();
    const auto alpha = [&] {
        return *u->healthbar->_renderer->propertyBlock().GetFloat(Healthbar2::ALPHA_ID);
    };
    EXPECT_FLOAT_EQ(HealthbarFill(*u), 1.f);
    EXPECT_FLOAT_EQ(alpha(), 1.f);
    a.Run(0.9f);
    EXPECT_FLOAT_EQ(alpha(), 1.f);
    a.Run(0.6f);
    EXPECT_LT(alpha(), 1.f);
    EXPECT_GT(alpha(), 0.f);
    a.Run(0.7f);
    EXPECT_FLOAT_EQ(alpha(), 0.f);
    EXPECT_FALSE(u->healthbar->enabled()); // asleep
}

// The bar stands apart from its unit; a unit returned to the pool alive (merged away, removed,
// cleared at the next set-up) takes its showing bar with it instead of leaving it to fade
// where the unit stood.
TEST(UnitFight, AUnitReturnedToThePoolTakesItsBarAlong) {
    Arena a;
    Unit* u = a.Spawn("enemy_tank", {0.f, 0.f, 2.f});
    a.Fight();
    a.Frame();
    ASSERT_TRUE(u->healthbar->_renderer->enabled());
    ASSERT_TRUE(u->healthbar->enabled());
    engine::Despawn(u->gameObject());
    EXPECT_FALSE(u->healthbar->_renderer->enabled());
    EXPECT_FALSE(u->healthbar->enabled());
    EXPECT_FLOAT_EQ(*u->healthbar->_renderer->propertyBlock().GetFloat(Healthbar2::ALPHA_ID), 0.f);
}

// A base that notes what the unit and the outputs looked like when it heard of the death.
class DeathWitness : public TeamBase {
public:
    struct Seen {
        bool enabled;
        bool trigger;
        int shakes;
        size_t played;
        size_t vibrations;
    };
    Arena* arena = nullptr;
    std::optional<Seen> seen;
    void UnitDead(Unit* unit) override {
        seen = Seen{unit->enabled(), unit->col->isTrigger(), arena->presentation.shaker->activeShakes(),
                    arena->sound->totalPlayed() + arena->effects->totalPlayed(),
                    arena->haptics->totalVibrations()};
        TeamBase::UnitDead(unit);
    }
};

TEST(UnitFight, DeathLeavesTheBaseFirstThenShakesExplodesSoundsVibratesAndGoesBack) {
    Arena a;
    Unit* u = a.Spawn("enemy_tank", {0.5f, 0.f, 2.f});
    a.Fight();
    a.Frame();
    auto& witness = a.scene.CreateObject("witness").AddComponent<DeathWitness>();
    witness.arena = &a;
    a.enemyBase->UnitList.clear();
    witness.UnitList.push_back(u);
    u->TeamBase = &witness;
    const size_t playedBefore = a.sound->totalPlayed() + a.effects->totalPlayed();
    const Vec3 aimPoint = u->targetPoint->position();
    u->TakeDamage(u->currentHealth);
    // The base heard first, while the unit was still whole and nothing had played.
    ASSERT_TRUE(witness.seen.has_value());
    EXPECT_TRUE(witness.seen->enabled);
    EXPECT_FALSE(witness.seen->trigger);
    EXPECT_EQ(witness.seen->shakes, 0);
    EXPECT_EQ(witness.seen->played, playedBefore);
    EXPECT_EQ(witness.seen->vibrations, 0u);
    EXPECT_TRUE(witness.UnitList.empty());
    // Then one shake (magnitude 1), the explosion at the aim point with its sound, one
    // vibration, and the unit disabled, a trigger, its bar hidden, back in the pool.
    EXPECT_EQ(a.presentation.shaker->activeShakes(), 1);
    ASSERT_FALSE(a.effects->log().empty());
    EXPECT_EQ(a.effects->log().back().effect->gameObject().name(), "fx_explosion_small");
    EXPECT_EQ(a.effects->log().back().position, aimPoint);
    EXPECT_EQ(a.sound->CountOf("explosion_small"), 1u);
    EXPECT_EQ(a.haptics->log(), std::vector<int>{50});
    EXPECT_FALSE(u->enabled());
    EXPECT_TRUE(u->col->isTrigger());
    EXPECT_FALSE(u->healthbar->_renderer->enabled());
    EXPECT_FALSE(u->gameObject().activeSelf());
}

TEST(UnitFight, ATargetThatLeavesTheRangeStaysTheTargetUntilItDies) {
    Arena a;
    Tank* mine = a.Spawn<Tank>("tank", {0.f, 0.f, -1.f});
    Tank* theirs = a.Spawn<Tank>("enemy_tank", {0.f, 0.f, 1.f});
    a.Fight();
    theirs->SetEnabled(false);
    // The search frame also asks for one step forward, which the next frame makes.
    a.Frame();
    a.Frame();
    ASSERT_EQ(mine->currentTarget.get(), theirs);
    const Vec3 at = mine->transform().position();
    theirs->SetPosition({2.f, 0.f, 3.f}); // about 4.5 away, the range is 2.5
    a.Run(1.f);
    EXPECT_EQ(mine->currentTarget.get(), theirs);
    EXPECT_EQ(mine->transform().position(), at); // engaged: it stands
    theirs->TakeDamage(theirs->currentHealth);
    a.Frame();
    EXPECT_EQ(mine->currentTarget.get(), nullptr);
}

TEST(UnitMovement, BeyondTheLineAUnitWithoutTargetDoesNotSearch) {
    struct Case {
        float z;
        bool searches;
    };
    for (const Case c : {Case{3.09f, true}, Case{3.1f, false}}) {
        Arena a;
        Unit* u = a.Spawn("tank", {0.f, 0.f, c.z});
        Unit* enemy = a.Spawn("enemy_tank", {0.f, 0.f, c.z + 1.f}); // well within range
        a.Fight();
        enemy->SetEnabled(false);
        a.Frame();
        EXPECT_EQ(u->currentTarget.get() == enemy, c.searches) << c.z;
    }
}

TEST(UnitFight, BlockedLineOfFireHoldsTheShotAndTheTarget) {
    Arena a;
    Tank* mine = a.Spawn<Tank>("tank", {0.f, 0.f, -1.f});
    Tank* theirs = a.Spawn<Tank>("enemy_tank", {0.f, 0.f, 1.f});
    // Another object on the target layer between the two.
    a.Box("wall", {0.f, 0.3f, 0.f}, {2.f, 0.6f, 0.1f}, a.Layer("EnemyUnit"));
    a.Fight();
    theirs->SetEnabled(false); // a target that does not shoot back
    // The search frame also asks for one step forward, which the next frame makes.
    a.Frame();
    a.Frame();
    const float before = mine->nextAttackTime;
    const float z = mine->transform().position().z;
    a.Run(2.f);
    EXPECT_EQ(mine->currentTarget.get(), theirs);
    EXPECT_EQ(mine->nextAttackTime, before);
    EXPECT_EQ(a.sound->CountOf("shoot_small"), 0u);
    EXPECT_EQ(mine->transform().position().z, z); // engaged units stand
}

TEST(UnitMovement, WithoutTargetAdvancesOnlyWhileInsideTheLine) {
    struct Case {
        const char* id;
        float z;
        bool moves;
    };
    const Case cases[] = {
        {"tank", 3.09f, true},       {"tank", 3.1f, false},        {"tank", -3.1f, false},
        {"tank", -3.09f, true},      {"enemy_tank", -3.09f, true}, {"enemy_tank", -3.1f, false},
        {"enemy_tank", 3.2f, false},
    };
    for (const Case& c : cases) {
        Arena a(
            {{.id = "tank", .moveSpeed = 1.f}, {.id = "enemy_tank", .side = Team::Enemy, .moveSpeed = 1.f}});
        Unit* u = a.Spawn(c.id, {0.f, 0.f, c.z});
        a.Fight();
        a.Run(0.2f);
        const float moved = std::abs(u->transform().position().z - c.z);
        if (c.moves)
            EXPECT_GT(moved, 0.f) << c.id << " at " << c.z;
        else
            EXPECT_EQ(moved, 0.f) << c.id << " at " << c.z;
    }
}

TEST(UnitMovement, QuarterSpeedWithAFriendWithinBoundAhead) {
    // The check runs 0.45 from the unit's centre: a friend whose back is 0.35 ahead slows it,
    // one whose back is 0.75 ahead does not (nor after the 0.18 the unit covers here). Every physics step of
    // a frame moves the body.
    struct Case {
        float friendZ;
        float speed;
    };
    for (const Case c : {Case{-1.4f, 0.25f}, Case{-1.f, 1.f}}) {
        Arena a({{.id = "tank", .moveSpeed = 1.f}, {.id = "enemy_tank", .side = Team::Enemy}});
        Tank* back = a.Spawn<Tank>("tank", {0.f, 0.f, -2.f});
        Tank* front = a.Spawn<Tank>("tank", {0.f, 0.f, c.friendZ});
        a.Fight();
        front->SetEnabled(false);
        a.Frame();
        const float z0 = back->transform().position().z;
        const float t0 = back->time().fixedTime();
        for (int i = 0; i < 5; ++i)
            a.Frame();
        const float simulated = back->time().fixedTime() - t0;
        EXPECT_GT(simulated, 5.f * 0.02f); // some frames held two steps
        EXPECT_NEAR(back->transform().position().z - z0, simulated * c.speed, 1e-4f) << c.friendZ;
    }
}

} // namespace
