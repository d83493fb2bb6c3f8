#include "army/UnitDataSO.h"
#include "combat/Drone.h"
#include "combat/Tank.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animation.h"
#include "engine/fx/ParticleEffect.h"
#include "support/CombatArena.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace arena;
using engine::Vec3;

namespace {

UnitParams DroneParams(float moveSpeed, float fly) {
    return {.id = "drone",
            .kind = UnitType::Drone,
            .moveSpeed = moveSpeed,
            .flyMin = fly,
            .flyMax = fly,
            .body = {0.4f, 0.22f, 0.4f}};
}

TEST(Drone, ClimbsAtTwiceTheSquareOfItsSpeedAndSinksAtItsSpeed) {
    struct Case {
        float moveSpeed;
        float startY;
        float climb; // units per second, negative when sinking
    };
    for (const Case c :
         {Case{1.f, 0.f, 2.f}, Case{2.f, 0.f, 8.f}, Case{1.f, 5.f, -1.f}, Case{2.f, 5.f, -2.f}}) {
        Arena a({DroneParams(c.moveSpeed, 2.5f), {.id = "enemy_tank", .side = Team::Enemy}});
        Drone* d = a.Spawn<Drone>("drone", {0.f, c.startY, 0.f});
        a.Fight();
        a.Frame();
        a.Frame();
        const float y0 = d->transform().position().y;
        const float t0 = d->time().fixedTime();
        for (int i = 0; i < 6; ++i)
            a.Frame();
        // Every physics step drives the body, also the second step of a 30 fps frame: the
        // speed holds per second of simulated time.
        const float simulated = d->time().fixedTime() - t0;
        EXPECT_NEAR(simulated, 0.2f, 1e-4f);
        EXPECT_NEAR(d->transform().position().y - y0, simulated * c.climb, 1e-3f) << c.moveSpeed;
        EXPECT_FALSE(d->CanFight);
        EXPECT_NEAR(d->transform().position().x, 0.f, 1e-6f);
        EXPECT_NEAR(d->transform().position().z, 0.f, 1e-6f); // no driving forward while out of the band
    }
}

TEST(Drone, InTheBandFromTheStartFightsButFiresNoEarlierThanHalfASecond) {
    Arena a({DroneParams(1.f, 1.2f), {.id = "enemy_tank", .side = Team::Enemy}});
    Drone* d = a.Spawn<Drone>("drone", {0.f, 1.15f, -1.f});
    Unit* target = a.Spawn("enemy_tank", {0.f, 0.f, 0.5f});
    a.Fight();
    target->SetEnabled(false);
    target->currentHealth = 1000;
    a.Frame();
    EXPECT_TRUE(d->inAir);
    EXPECT_TRUE(d->CanFight);
    const float arrival = d->time().timeSinceLevelLoad();
    EXPECT_FLOAT_EQ(d->nextAttackTime, arrival + 0.5f);
    EXPECT_TRUE(d->anim->isPlaying()); // the rotor loop runs for the whole fight
    const float firstShot = a.RunUntil([&] { return a.sound->CountOf("shoot_small") > 0; }, 5.f);
    EXPECT_GE(firstShot, 0.5f - 1e-3f);
    EXPECT_LT(firstShot, 5.f);
}

TEST(Drone, ThatCannotReachItsBandNeverFightsNorAdvances) {
    Arena a({DroneParams(1.f, 2.f), {.id = "enemy_tank", .side = Team::Enemy}});
    Drone* d = a.Spawn<Drone>("drone", {0.f, 0.f, -1.f});
    Unit* target = a.Spawn("enemy_tank", {0.f, 0.f, 0.5f});
    // A ceiling at 1 m.
    a.Box("ceiling", {0.f, 1.1f, 0.f}, {8.f, 0.2f, 8.f}, a.Layer("EnemyUnit"));
    a.Fight();
    target->SetEnabled(false);
    a.Run(4.f);
    EXPECT_FALSE(d->CanFight);
    EXPECT_FALSE(d->inAir);
    EXPECT_LT(d->transform().position().y, 1.f);
    EXPECT_NEAR(d->transform().position().z, -1.f, 1e-4f);
    EXPECT_EQ(a.sound->CountOf("shoot_small"), 0u);
}

TEST(Drone, RotorsSpinPerFrameNotPerSecond) {
    float turned[2] = {};
    for (int run = 0; run < 2; ++run) {
        Arena a({DroneParams(1.f, 1.2f), {.id = "enemy_tank", .side = Team::Enemy}});
        Drone* d = a.Spawn<Drone>("drone", {0.f, 1.2f, -3.f});
        a.Fight();
        // The same quarter second at 30 and at 60 frames per second.
        const float dt = run == 0 ? 1.f / 30.f : 1.f / 60.f;
        const int frames = run == 0 ? 7 : 15;
        const engine::Quat start = d->Rotors[0]->localRotation();
        for (int i = 0; i < frames; ++i)
            a.scene.Frame(dt);
        turned[run] = engine::math::QuatAngle(start, d->Rotors[0]->localRotation());
    }
    // 20 degrees a frame: 7 frames at 30 fps (140 degrees), 15 at 60 fps (300 degrees).
    EXPECT_NEAR(turned[0], 140.f, 0.1f);
    EXPECT_NEAR(turned[1], 60.f, 0.1f); // 300 degrees is 60 degrees the short way round
}

TEST(Drone, ThePoolHandsItOutWithItsBodyStraight) {
    Arena a;
    Drone* d = a.Spawn<Drone>("drone", {0.f, 0.f, -1.f});
    d->droneGFX->SetLocalRotation(engine::math::Euler(10.f, 40.f, 0.f));
    engine::Despawn(d->gameObject());
    Drone* again = a.Spawn<Drone>("drone", {0.f, 0.f, -1.f});
    EXPECT_EQ(again, d);
    EXPECT_EQ(again->droneGFX->localRotation(), engine::math::Identity());
}

TEST(Tank, DustFlipsOnceWhenReversingAndBackWhenDrivingOn) {
    Arena a;
    Tank* t = a.Spawn<Tank>("tank", {0.f, 0.f, -1.f});
    ASSERT_FALSE(t->Dusts.empty());
    const float z0 = t->Dusts[0]->localPosition().z; // behind the tank: negative
    ASSERT_LT(z0, 0.f);
    struct Step {
        float forward;
        float dustZ;
        bool reversing;
    };
    const Step steps[] = {{0.f, z0, false}, {-1.f, -z0, true}, {-1.f, -z0, true},
                          {1.f, z0, false}, {1.f, z0, false},  {0.f, z0, false}};
    for (const Step& s : steps) {
        t->SetInputs(s.forward, 0.3f);
        EXPECT_FLOAT_EQ(t->Dusts[0]->localPosition().z, s.dustZ) << s.forward;
        EXPECT_EQ(t->IsReversing, s.reversing);
        EXPECT_EQ(t->forwardInput, s.forward);
        EXPECT_EQ(t->turnInput, 0.3f);
    }
}

TEST(Tank, LaneClampedAimPointAndStraightTurretWhenDisabled) {
    Arena a;
    Tank* t = a.Spawn<Tank>("tank", {1.f, 0.f, -1.f});
    Unit* far = a.Spawn("enemy_tank", {3.f, 0.f, 0.5f});
    a.Fight();
    far->SetEnabled(false);
    a.Frame();
    EXPECT_FLOAT_EQ(t->unitXLine, 1.f);
    ASSERT_EQ(t->currentTarget.get(), far);
    const Vec3 aim = t->GetVirtualTargetPosition();
    EXPECT_FLOAT_EQ(aim.x, 1.5f);
    EXPECT_FLOAT_EQ(aim.z, far->Position().z);
    a.Run(0.5f);
    EXPECT_NE(t->tankTurret->localRotation(), engine::math::Identity());
    t->SetEnabled(false);
    EXPECT_EQ(t->tankTurret->localRotation(), engine::math::Identity());
    EXPECT_FALSE(t->CanFight);
}

// Aiming turns a kind's aiming part towards a point, part of the way each frame: the tank's
// turret stays level and ignores the height of the deviation, at twice its turn speed; the
// drone's body pitches, takes all of the deviation, at its turn speed. Both start straight,
// so after one call the turn is that fraction of the whole angle.
TEST(Kinds, AimingTurnsPartOfTheWayAtEachKindsRate) {
    const float kTurn = 3.f;
    std::vector<UnitParams> units = DefaultUnits();
    for (UnitParams& u : units)
        u.rotateSpeed = kTurn;
    Arena a(units);
    Tank* t = a.Spawn<Tank>("tank", {0.f, 0.f, 0.f});
    Drone* d = a.Spawn<Drone>("drone", {4.f, 0.f, 0.f});
    a.Frame(); // sets the frame time the aiming reads
    ASSERT_FLOAT_EQ(t->time().deltaTime(), Arena::kFrame);

    // Tank: the point (0, 3, 2) with deviation (1, 5, 0) is aimed at as (1, level, 2).
    t->deviation = {1.f, 5.f, 0.f};
    t->Aiming({0.f, 3.f, 2.f}, true);
    const float tankYaw = std::atan2(1.f, 2.f) * (2.f * kTurn * Arena::kFrame);
    const Vec3 tf = t->tankTurret->forward();
    EXPECT_NEAR(tf.x, std::sin(tankYaw), 1e-4f);
    EXPECT_NEAR(tf.y, 0.f, 1e-5f);
    EXPECT_NEAR(tf.z, std::cos(tankYaw), 1e-4f);
    // Without deviation the same call aims at the point itself, straight ahead: no turn.
    t->tankTurret->SetLocalRotation(engine::math::Identity());
    t->Aiming({0.f, 3.f, 2.f}, false);
    EXPECT_NEAR(t->tankTurret->forward().x, 0.f, 1e-5f);

    // Drone: the point one ahead with deviation (0, 1, 0) is 45 degrees up.
    d->deviation = {0.f, 1.f, 0.f};
    d->Aiming({4.f, 0.f, 1.f}, true);
    const float pitch = (std::numbers::pi_v<float> / 4.f) * (kTurn * Arena::kFrame);
    const Vec3 df = d->droneGFX->forward();
    EXPECT_NEAR(df.x, 0.f, 1e-5f);
    EXPECT_NEAR(df.y, std::sin(pitch), 1e-4f);
    EXPECT_NEAR(df.z, std::cos(pitch), 1e-4f);
}

// ShootX fires like Shoot with a shorter line of fire for the tank (range + 1, muzzle and
// animation) and the usual one for the drone (range + 10, muzzle flash only). A target just
// inside range + 1 of the muzzle is shot by both; one a few units further only by the drone.
TEST(Kinds, ShootXReachesRangePlusOneForATankAndPlusTenForADrone) {
    struct Case {
        UnitType kind;
        float beyondRange; // target centre past attackRange from the muzzle
        bool fires;
    };
    const Case cases[] = {
        {UnitType::Tank, 0.5f, true},
        {UnitType::Tank, 3.f, false},
        {UnitType::Drone, 0.5f, true},
        {UnitType::Drone, 3.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind == UnitType::Tank ? "tank" : "drone") + " target " +
                     std::to_string(c.beyondRange) + " past its range");
        Arena a;
        Unit* u =
            c.kind == UnitType::Tank ? a.Spawn("tank", {0.f, 0.f, -3.f}) : a.Spawn("drone", {0.f, 0.f, -3.f});
        a.Frame();
        const float muzzleZ = u->firePoint->position().z;
        Unit* target = a.Spawn("enemy_tank", {0.f, 0.f, muzzleZ + u->Data().attackRange + c.beyondRange});
        a.Frame(); // the target's body is in the world
        u->currentTarget = TargetRef(target, target);
        const float before = u->nextAttackTime;
        if (auto* t = dynamic_cast<Tank*>(u))
            t->ShootX();
        else
            dynamic_cast<Drone*>(u)->ShootX();
        EXPECT_EQ(a.sound->CountOf("shoot_small"), c.fires ? 1u : 0u);
        EXPECT_EQ(u->nextAttackTime != before, c.fires);
        EXPECT_EQ(u->vfxMuzzle->isPlaying(), c.fires);
        // Only the tank plays its firing animation.
        EXPECT_EQ(u->anim->isPlaying(), c.fires && c.kind == UnitType::Tank);
    }
}

} // namespace
