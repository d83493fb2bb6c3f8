#include "combat/ProjectileBehaviour.h"
#include "combat/ProjectileDataSO.h"
#include "combat/Tank.h"
#include "engine/core/Transform.h"
#include "support/CombatArena.h"

#include <gtest/gtest.h>

using namespace arena;
using engine::Vec3;

namespace {

// A projectile of its own type, fired along +Z (not pooled: removal deactivates it).
ProjectileBehaviour& Shoot(Arena& a, ProjectileDataSO& data, Vec3 from, float speed, int damage,
                           FXType spark = FXType::Small) {
    data.movementSpeed = speed;
    data.autoRemoveCountdown = 1.2f;
    data.layerMask = (1u << a.Layer("EnemyUnit")) | 1u;
    engine::GameObject& o = a.scene.CreateObject("shot");
    o.SetActive(false);
    o.transform().SetPosition(from);
    auto& p = o.AddComponent<ProjectileBehaviour>();
    p.data = &data;
    p.sparkSize = spark;
    p.Damage = damage;
    o.SetActive(true);
    return p;
}

TEST(Projectile, MissReturnsAtTheFirstStepWhoseSummedTimeReachesTheLifetime) {
    Arena a;
    ProjectileDataSO data;
    ProjectileBehaviour& p = Shoot(a, data, {0.f, 0.2f, 0.f}, 5.f, 10);
    // The same float sum the projectile keeps.
    float sum = 0.f;
    int expected = 0;
    while (sum < 1.2f) {
        sum += 0.02f;
        ++expected;
    }
    int steps = 0;
    while (p.gameObject().activeSelf() && steps < 200) {
        a.scene.Frame(0.02f); // one physics step per frame
        ++steps;
    }
    EXPECT_EQ(steps, expected);
    EXPECT_NEAR(p.transform().position().z, 5.f * 0.02f * float(expected), 1e-3f);
    EXPECT_EQ(a.effects->totalPlayed(), 0u);
}

TEST(Projectile, TheNearerOfTwoTargetsOnOneStepTakesTheOnlyHit) {
    Arena a;
    Unit* nearer = a.Spawn("enemy_tank", {0.f, 0.f, 1.f});
    Unit* farther = a.Spawn("enemy_tank", {0.f, 0.f, 2.f});
    a.enemyBase->Fight(true); // alive, with nobody to shoot at
    ProjectileDataSO data;
    // 4 units in one step: the swept segment crosses both bodies.
    ProjectileBehaviour& p = Shoot(a, data, {0.f, 0.15f, 0.f}, 200.f, 7);
    a.scene.Frame(0.02f);
    EXPECT_EQ(nearer->currentHealth, 93);
    EXPECT_EQ(farther->currentHealth, 100);
    EXPECT_FALSE(p.gameObject().activeSelf());
    EXPECT_EQ(a.effects->CountOf("fx_spark_small"), 1u);
}

TEST(Projectile, NonTargetsAndZeroDamageStillEndTheShotWithASpark) {
    struct Case {
        bool wall;
        int damage;
        FXType spark;
        const char* effect;
    };
    for (const Case c : {Case{true, 10, FXType::Medium, "fx_spark_medium"},
                         Case{false, 0, FXType::Small, "fx_spark_small"}}) {
        Arena a;
        Unit* target = a.Spawn("enemy_tank", {0.f, 0.f, 2.f});
        a.enemyBase->Fight(true);
        if (c.wall) // the Default layer is in the mask, and a box there is no target
            a.Box("wall", {0.f, 0.3f, 1.f}, {2.f, 0.6f, 0.1f}, 0);
        ProjectileDataSO data;
        ProjectileBehaviour& p = Shoot(a, data, {0.f, 0.15f, 0.f}, 14.f, c.damage, c.spark);
        a.Run(0.5f);
        EXPECT_FALSE(p.gameObject().activeSelf());
        EXPECT_EQ(a.effects->CountOf(c.effect), 1u) << c.effect;
        EXPECT_EQ(target->currentHealth, 100 - (c.wall ? 0 : c.damage));
        // A zero-damage hit is still a hit for the base.
        EXPECT_EQ(a.enemyBase->events.size(), c.wall ? 0u : 1u);
    }
}

TEST(Projectile, ShotsComeFromTheWarmPoolWithTheShootersDamage) {
    Arena a;
    a.Spawn<Tank>("tank", {0.f, 0.f, -1.f});
    Unit* theirs = a.Spawn("enemy_tank", {0.f, 0.f, 1.f});
    a.Fight();
    theirs->SetEnabled(false);
    theirs->currentHealth = 1000;
    // Long enough for several shots: an aim offset that tilts the line of fire off the hull
    // holds fire until the next offset, 2 s later.
    a.Run(8.f);
    // The template and the warm pool; no shot built during the fight.
    EXPECT_EQ(a.scene.FindObjectsOfType<ProjectileBehaviour>(true).size(), 2u * (1u + 24u));
    int hits = 0;
    for (const auto& e : a.enemyBase->events) {
        EXPECT_EQ(e.damage, 10);
        ++hits;
    }
    EXPECT_GE(hits, 2);
    EXPECT_EQ(theirs->currentHealth, 1000 - 10 * hits);
}

} // namespace
