/*
 * Builds old-style tanks by hand in a combat arena and checks how they die, steer, fire and limit
 * their sideways aim. The fixture owns the tuning data and the target object, and its factory
 * wires a tank of the requested class to both. A test then places the target, runs frames and
 * reads the tank's inputs and position or counts live projectiles. The target moves only when a
 * test moves it, so distances are set relative to the tank once it has driven off.
 */
#include "combat/TankOLD.h"

#include "army/UnitDataSO.h"
#include "combat/ProjectileBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "support/CombatArena.h"

#include <gtest/gtest.h>

using namespace arena;
using engine::Vec3;

namespace {

struct OldTankFixture : ::testing::Test {
    Arena a;
    UnitDataSO data;
    engine::GameObject* targetObject = nullptr;

    void SetUp() override {
        data.MaxHealth = 50;
        data.Damage = 4;
        data.moveSpeed = 1.f;
        data.rotateSpeed = 2.f;
        data.attack = {0.2f, 0.2f};
        targetObject = &a.scene.CreateObject("target");
    }
    // The object stays inactive until its fields are set, because activation is what runs the
    // creation hooks. The tank keeps pointers to the fixture's data and target, so both must
    // outlive it.
    template <class T> T& Make(Vec3 at, float yaw = 0.f) {
        engine::GameObject& o = a.scene.CreateObject("old tank");
        o.SetActive(false);
        o.layer = a.Layer("EnemyUnit");
        o.transform().SetPositionAndRotation(at, engine::math::Euler(0.f, yaw, 0.f));
        auto& rb = o.AddComponent<engine::Rigidbody>();
        // Without gravity and with Y frozen, the body stays at its spawn height.
        rb.SetUseGravity(false);
        rb.SetConstraints(engine::RigidbodyConstraints::FreezePositionY);
        o.AddComponent<engine::BoxCollider>(Vec3(0.4f, 0.3f, 0.5f), Vec3(0.f, 0.15f, 0.f));
        engine::GameObject& turret = a.scene.CreateObject("turret", &o.transform());
        engine::GameObject& muzzle = a.scene.CreateObject("muzzle", &turret.transform());
        muzzle.transform().SetLocalPosition({0.f, 0.15f, 0.4f});
        T& t = o.AddComponent<T>();
        t.Data = &data;
        t.rb = &rb;
        t.tankTurret = &turret.transform();
        t.firePoint = &muzzle.transform();
        t.projectile = a.database->GetUnitReference("enemy_tank")->Identity->projectile;
        // Plain TankOLD skips this assignment at compile time; only the derived controllers are
        // given a target.
        if constexpr (!std::is_same_v<T, TankOLD>)
            t.target = &targetObject->transform();
        o.SetActive(true);
        return t;
    }
    size_t ShotsInFlight() const {
        size_t n = 0;
        for (auto* p : a.scene.FindObjectsOfType<ProjectileBehaviour>())
            n += p->gameObject().activeInHierarchy();
        return n;
    }
};

TEST_F(OldTankFixture, DiesByDestructionNotThePool) {
    TankOLD& t = Make<TankOLD>({0.f, 0.f, 0.f});
    EXPECT_EQ(t.health, 50);
    engine::Ref<engine::GameObject> object(&t.gameObject());
    t.TakeDamage(20);
    EXPECT_TRUE(t.IsAlive());
    // 50 - 20 leaves 30, so this hit brings health to exactly 0, which already counts as dead. The
    // reference empties at once, but the object leaves the scene only when the frame ends, hence
    // the frame before the search by name.
    t.TakeDamage(30);
    EXPECT_FALSE(object); // destroyed
    a.Frame();
    EXPECT_EQ(a.scene.Find("old tank"), nullptr);
}

TEST_F(OldTankFixture, FirstControllerDrivesAtItsTargetAndNeverFires) {
    targetObject->transform().SetPosition({0.f, 0.f, 8.f});
    TankAI& t = Make<TankAI>({0.f, 0.f, 0.f});
    a.Run(1.f);
    EXPECT_GT(t.transform().position().z, 0.5f);
    EXPECT_EQ(t.forwardInput, 1.f);
    targetObject->transform().SetPosition(t.transform().position() + Vec3(0.f, 0.f, 2.f)); // within 3 in z
    a.Run(1.f);
    EXPECT_EQ(t.forwardInput, 0.f);
    EXPECT_EQ(ShotsInFlight(), 0u);
}

TEST_F(OldTankFixture, SecondControllerFiresOnlyWithinThreeUnitsInZ) {
    targetObject->transform().SetPosition({0.f, 0.f, 10.f});
    TankAIV2& t = Make<TankAIV2>({0.f, 0.f, 0.f});
    EXPECT_EQ(t.test, 123);
    a.Frame();
    EXPECT_EQ(ShotsInFlight(), 0u);
    // 2.5 is inside the limit of 3, measured from where the tank stands now.
    targetObject->transform().SetPosition(t.transform().position() + Vec3(0.f, 0.f, 2.5f));
    a.Run(0.1f);
    EXPECT_EQ(t.forwardInput, 0.f);
    EXPECT_GE(ShotsInFlight(), 1u);
}

TEST_F(OldTankFixture, ATargetStraightBehindMakesItReverse) {
    // The small x offset, about 2 degrees off straight behind, gives the steering a side to turn
    // to.
    targetObject->transform().SetPosition({0.3f, 0.f, -8.f});
    TankAIV2& t = Make<TankAIV2>({0.f, 0.f, 0.f});
    a.Frame();
    EXPECT_EQ(t.forwardInput, -1.f);
    EXPECT_TRUE(t.IsReversing);
    // Steering uses the reversed reference: the tail swings towards the target.
    const auto tailError = [&] {
        const Vec3 toTarget = targetObject->transform().position() - t.transform().position();
        // Height is dropped from the direction, so only the yaw error counts.
        return engine::math::Angle(-t.transform().forward(), Vec3(toTarget.x, 0.f, toTarget.z));
    };
    const float before = tailError();
    EXPECT_LT(t.turnInput, 0.f); // target a little to the right behind: yaw to the left
    a.Run(0.5f);
    EXPECT_LT(t.transform().position().z, 0.f);
    EXPECT_LT(tailError(), before);
}

TEST_F(OldTankFixture, LaneClampsOfTheTwoControllers) {
    targetObject->transform().SetPosition({5.f, 0.f, 8.f});
    TankAI& first = Make<TankAI>({-2.f, 0.f, 0.f});
    TankAIV2& second = Make<TankAIV2>({-2.f, 0.f, 0.f});
    // Set directly with no frame run in between, so the clamps work on exactly these values.
    first.targetPosition = {5.f, 0.f, 8.f};
    second.targetPosition = {5.f, 0.f, 8.f};
    // Symmetric about x = 0 for the first, centred on the tank's own lane for the second.
    EXPECT_FLOAT_EQ(first.GetTargetPosition().x, 2.5f);
    // The second tank's lane is x = -2 plus or minus 0.5, so 5 becomes -1.5 and -5 becomes -2.5.
    // The first clamps to plus or minus 2.5, so its lower limit merely coincides.
    EXPECT_FLOAT_EQ(second.GetTargetPosition().x, -1.5f);
    first.targetPosition.x = -5.f;
    second.targetPosition.x = -5.f;
    EXPECT_FLOAT_EQ(first.GetTargetPosition().x, -2.5f);
    EXPECT_FLOAT_EQ(second.GetTargetPosition().x, -2.5f);
}

} // namespace
