#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using RigidbodyMotion = PhysicsTest;

TEST_F(RigidbodyMotion, VelocityMovesTheBodyAndItNeverSleeps) {
    auto& o = Sphere("ball", Vec3(0.f)).gameObject();
    auto& rb = Body(o);
    rb.SetVelocity({1.f, 0.f, 2.f});
    Steps(50);
    ExpectNear(o.transform().position(), {1.f, 0.f, 2.f}, 1e-3f);
    ExpectNear(rb.velocity(), {1.f, 0.f, 2.f});
    // Standing still for long is when a body would normally be put to sleep.
    rb.SetVelocity(Vec3(0.f));
    Steps(250);
    EXPECT_FALSE(rb.IsSleeping());
    rb.SetVelocity({0.f, 0.f, -1.f});
    Steps(1);
    EXPECT_NEAR(o.transform().position().z, 2.f - 0.02f, 1e-4f)
        << "a velocity set after a long rest acts at once";
}

TEST_F(RigidbodyMotion, VelocityRequestedEveryStepDrivesTheBody) {
    // The way units move: a component sets the velocity in each physics-step call.
    struct Driver : Component {
        Rigidbody* rb = nullptr;
        Vec3 v{0.f};
        void OnPhysicsStep() override { rb->SetVelocity(v); }
    };
    auto& o = Box("tank", Vec3(0.f));
    auto& d = o.gameObject().AddComponent<Driver>();
    d.rb = &Body(o.gameObject());
    d.v = {0.f, 0.f, 3.f};
    Steps(25);
    EXPECT_NEAR(o.transform().position().z, 1.5f, 1e-3f);
    d.v = Vec3(0.f);
    Steps(5);
    EXPECT_NEAR(o.transform().position().z, 1.5f, 1e-3f);
}

TEST_F(RigidbodyMotion, MovePositionTeleportsAtTheNextStep) {
    auto& o = Box("unit", Vec3(0.f));
    auto& rb = Body(o.gameObject());
    rb.SetVelocity({0.f, 0.f, 1.f});
    rb.MovePosition({4.f, 1.f, -2.f});
    rb.MoveRotation(math::Euler(0.f, 90.f, 0.f));
    EXPECT_EQ(o.transform().position(), Vec3(0.f)) << "nothing moves before the step";
    EXPECT_EQ(rb.position(), Vec3(4.f, 1.f, -2.f));
    // A wall between the two points does not stop a teleport.
    Box("wall", {2.f, 1.f, -1.f}, {0.2f, 4.f, 4.f});
    Steps(1);
    ExpectNear(o.transform().position(), {4.f, 1.f, -2.f + 0.02f}, 1e-4f);
    ExpectNear(o.transform().forward(), {1.f, 0.f, 0.f});
    ExpectNear(rb.velocity(), {0.f, 0.f, 1.f}); // a teleport keeps the velocity
    // Queries see the body at its new place.
    const auto hit = world.Raycast({4.f, 1.f, -6.f}, {0.f, 0.f, 1.f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, &rb);
}

TEST_F(RigidbodyMotion, BodyWhoseColliderSitsOnAChildStillMoves) {
    auto& root = Object("drone", {0.f, 1.f, 0.f});
    root.transform().SetRotation(math::Euler(0.f, 90.f, 0.f));
    auto& hull = scene.CreateObject("hull", &root.transform());
    hull.transform().SetLocalPosition({0.f, 0.5f, 0.f});
    hull.AddComponent<SphereCollider>(0.5f);
    auto& rb = Body(root);
    EXPECT_EQ(rb.bodyCollider(), hull.GetComponent<SphereCollider>());
    rb.SetVelocity({0.f, 0.f, 2.f});
    Steps(25);
    ExpectNear(root.transform().position(), {0.f, 1.f, 1.f}, 1e-3f);
    ExpectNear(hull.transform().position(), {0.f, 1.5f, 1.f}, 1e-3f);
    EXPECT_LT(math::QuatAngle(root.transform().rotation(), math::Euler(0.f, 90.f, 0.f)), 1e-2f);
    rb.MovePosition({5.f, 1.f, 5.f});
    Steps(1);
    ExpectNear(root.transform().position(), {5.f, 1.f, 5.04f}, 1e-3f);
    // A collider added on the body's own object later just moves along.
    auto& own = root.AddComponent<BoxCollider>(Vec3(0.2f));
    EXPECT_EQ(own.attachedRigidbody(), &rb);
    EXPECT_EQ(rb.bodyCollider(), hull.GetComponent<SphereCollider>());
}

TEST_F(RigidbodyMotion, TransformMovedByOtherCodeTeleportsTheBody) {
    auto& o = Box("unit", Vec3(0.f));
    auto& rb = Body(o.gameObject());
    rb.SetVelocity({1.f, 0.f, 0.f});
    Steps(10);
    o.transform().SetPosition({0.f, 0.f, 10.f}); // as a pool does when it hands the object out
    Steps(1);
    ExpectNear(o.transform().position(), {0.02f, 0.f, 10.f}, 1e-4f);
}

TEST_F(RigidbodyMotion, ConstraintsFreezeTheirAxes) {
    using RC = RigidbodyConstraints;
    struct Case {
        RC constraints;
        Vec3 velocity, angular;
        Vec3 expectedPosition;
        bool turns;
    } cases[] = {
        {RC::None, {1.f, 1.f, 0.f}, {0.f, 2.f, 0.f}, {1.f, 1.f, 0.f}, true},
        {RC::FreezePositionY, {1.f, 1.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, false},
        {RC::FreezeRotationY, {0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, {0.f, 0.f, 0.f}, false},
        {RC::FreezeRotation | RC::FreezePositionX, {1.f, 0.f, 1.f}, {1.f, 2.f, 3.f}, {0.f, 0.f, 1.f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "constraints " << std::uint32_t(c.constraints));
        Scene s;
        auto& w = s.AddSubsystem<PhysicsWorld>();
        w.SetGravity(Vec3(0.f));
        auto& o = s.CreateObject("body");
        o.AddComponent<BoxCollider>();
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetAngularDrag(0.f);
        rb.SetConstraints(c.constraints);
        rb.SetVelocity(c.velocity);
        rb.SetAngularVelocity(c.angular);
        for (int i = 0; i < 50; ++i)
            s.Frame(kStep);
        ExpectNear(o.transform().position(), c.expectedPosition, 1e-3f);
        EXPECT_EQ(math::QuatAngle(o.transform().rotation(), math::Identity()) > 1.f, c.turns);
        if (c.turns) { // 2 rad/s for 1 s
            EXPECT_NEAR(math::QuatAngle(o.transform().rotation(), math::Identity()), glm::degrees(2.f), 0.5f);
        }
    }
}

TEST_F(RigidbodyMotion, FrozenRotationHoldsAgainstAnOffCentreHit) {
    // A tank that must stay upright is struck low on one side.
    auto& tank = Box("tank", {0.f, 0.f, 0.f});
    auto& rb = Body(tank.gameObject());
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto& ram = Sphere("ram", {-3.f, -0.4f, 0.3f}, 0.2f);
    Body(ram.gameObject()).SetVelocity({10.f, 0.f, 0.f});
    Steps(40);
    EXPECT_GT(tank.transform().position().x, 0.05f) << "the hit landed";
    EXPECT_LT(math::QuatAngle(tank.transform().rotation(), math::Identity()), 1e-3f);
}

TEST_F(RigidbodyMotion, GravityOnlyForBodiesThatUseIt) {
    auto& falling = Sphere("falling", Vec3(0.f));
    falling.gameObject().AddComponent<Rigidbody>();
    auto& floating = Sphere("floating", {5.f, 0.f, 0.f});
    Body(floating.gameObject());
    Steps(50);
    // Semi-implicit Euler over 50 steps of 0.02 s: y = −g·dt²·n(n+1)/2.
    EXPECT_NEAR(falling.transform().position().y, -9.81f * 0.02f * 0.02f * 50.f * 51.f / 2.f, 1e-2f);
    EXPECT_EQ(floating.transform().position().y, 0.f);
}

TEST_F(RigidbodyMotion, KinematicBodyFollowsItsTransformOnly) {
    auto& o = Box("lift", Vec3(0.f));
    auto& rb = o.gameObject().AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    rb.SetVelocity({1.f, 0.f, 0.f});
    Steps(10);
    EXPECT_EQ(o.transform().position(), Vec3(0.f)) << "neither gravity nor velocity moves it";
    o.transform().SetPosition({0.f, 3.f, 0.f});
    Steps(1);
    EXPECT_NEAR(world.Raycast({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f})->point.y, 3.5f, 1e-4f);
    rb.SetKinematic(false);
    Steps(5);
    EXPECT_LT(o.transform().position().y, 3.f) << "dynamic again, it falls";
}

TEST_F(RigidbodyMotion, RigidbodyComingAndGoingChangesWhatItsColliderIs) {
    auto& o = Box("crate", Vec3(0.f));
    Steps(5);
    EXPECT_EQ(o.transform().position(), Vec3(0.f)) << "static without a rigidbody";
    auto& rb = o.gameObject().AddComponent<Rigidbody>();
    EXPECT_EQ(rb.bodyCollider(), &o);
    EXPECT_EQ(o.attachedRigidbody(), &rb);
    Steps(5);
    const float fallen = o.transform().position().y;
    EXPECT_LT(fallen, 0.f);
    rb.SetEnabled(false);
    EXPECT_EQ(o.attachedRigidbody(), nullptr);
    Steps(5);
    EXPECT_EQ(o.transform().position().y, fallen) << "static again";
    rb.SetEnabled(true);
    EXPECT_EQ(rb.velocity(), Vec3(0.f)) << "re-enabled at rest";
}

TEST_F(RigidbodyMotion, ObjectDeactivatedWithItsBodyLeavesTheWorldWithoutBuildingAnything) {
    // A pooled unit going back to the pool: body and colliders (one on a child) go at once.
    // The colliders must not enter the world as static ones on the way out (a broadphase
    // proxy built only to be dropped, which allocated on every death in a fight).
    auto& root = Box("unit", Vec3(0.f)).gameObject();
    auto& rb = Body(root);
    auto& turret = scene.CreateObject("turret", &root.transform());
    turret.transform().SetLocalPosition({0.f, 0.8f, 0.f});
    turret.AddComponent<SphereCollider>(0.3f);
    Steps(2);
    const size_t simulated = world.simulatedCount();
    const size_t entered = world.simulationEntries();
    root.SetActive(false);
    EXPECT_EQ(world.simulationEntries(), entered);
    EXPECT_EQ(world.simulatedCount(), simulated - 2);
    EXPECT_EQ(world.colliderCount(), 0u);
    // Back from the pool it is a moving body again, with its part in tow.
    root.SetActive(true);
    rb.SetVelocity({1.f, 0.f, 0.f});
    Steps(10);
    EXPECT_EQ(world.simulatedCount(), simulated);
    ExpectNear(root.transform().position(), {0.2f, 0.f, 0.f}, 1e-3f);
    ExpectNear(turret.transform().position(), {0.2f, 0.8f, 0.f}, 1e-3f);
    EXPECT_EQ(turret.GetComponent<SphereCollider>()->attachedRigidbody(), &rb);
}

} // namespace
} // namespace physics_test
