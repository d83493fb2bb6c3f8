#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Log = std::vector<ContactLog::Entry>;

class Contacts : public PhysicsTest {
protected:
    struct Pass {
        GameObject* ball;
        ContactLog* ballLog;
        ContactLog* zoneLog;
    };
    // A ball (r 0.25) gliding along +x at 5 units/s, 0.1 per step, through a unit trigger
    // box at x = 1: they overlap while the ball's x is in (0.25, 1.75).
    Pass LaunchThroughZone() {
        auto& zone = Box("zone", {1.f, 0.f, 0.f});
        zone.SetTrigger(true);
        auto& zoneLog = zone.gameObject().AddComponent<ContactLog>();
        auto& ball = Sphere("ball", Vec3(0.f), 0.25f).gameObject();
        Body(ball).SetVelocity({5.f, 0.f, 0.f});
        auto& ballLog = ball.AddComponent<ContactLog>();
        return {&ball, &ballLog, &zoneLog};
    }
};

TEST_F(Contacts, TriggerEnterStayExitReachBothSides) {
    const Pass p = LaunchThroughZone();
    Steps(30);
    // Contacts come from the step's collision pass, taken before the move of that step: the
    // first overlap is seen at the step that starts with x = 0.3, the last with x = 1.7.
    const auto& log = p.zoneLog->entries;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), (ContactLog::Entry{"enter", "ball", log.front().step}));
    EXPECT_EQ(p.zoneLog->Count("enter"), 1);
    EXPECT_EQ(p.zoneLog->Count("exit"), 1);
    EXPECT_EQ(log.back().what, "exit");
    // A stay on every step inside, the first one included, and nothing after the exit.
    const long first = log.front().step, exitStep = log.back().step;
    EXPECT_EQ(p.zoneLog->Count("stay"), exitStep - first);
    for (size_t i = 1; i + 1 < log.size(); ++i)
        EXPECT_EQ(log[i], (ContactLog::Entry{"stay", "ball", first + long(i) - 1}));
    EXPECT_NEAR(double(exitStep - first), 15.0, 1.0); // 1.5 units at 0.1 per step
    // The ball hears the same story about the zone.
    ASSERT_EQ(p.ballLog->entries.size(), log.size());
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(p.ballLog->entries[i].what, log[i].what);
        EXPECT_EQ(p.ballLog->entries[i].other, "zone");
    }
    // A trigger does not stop what passes through it.
    EXPECT_NEAR(p.ball->transform().position().x, 30 * 0.1f, 1e-3f);
}

TEST_F(Contacts, DisabledObjectLeavesWithoutAnExitAndComesBackWithAnEnter) {
    const Pass p = LaunchThroughZone();
    Steps(6); // inside by now
    ASSERT_EQ(p.zoneLog->Count("enter"), 1);
    const size_t before = p.zoneLog->entries.size();
    p.ball->SetActive(false);
    Steps(3);
    EXPECT_EQ(p.zoneLog->entries.size(), before) << "no exit, no stay while inactive";
    std::array<Collider*, 4> out{};
    EXPECT_EQ(world.OverlapSphereNonAlloc(p.ball->transform().position(), 0.1f, out), 1) << "only the zone";
    EXPECT_EQ(out[0]->gameObject().name(), "zone");
    p.ball->SetActive(true);
    Steps(1);
    EXPECT_EQ(p.zoneLog->Count("enter"), 2);
    EXPECT_EQ(p.zoneLog->Count("exit"), 0);
    // A disabled collider component alone also takes part in nothing.
    p.ball->GetComponent<SphereCollider>()->SetEnabled(false);
    const size_t now = p.zoneLog->entries.size();
    Steps(2);
    EXPECT_EQ(p.zoneLog->entries.size(), now);
    const Vec3 above = p.ball->transform().position() + Vec3(0.f, 5.f, 0.f);
    EXPECT_FALSE(world.Raycast(above, {0.f, -1.f, 0.f}, 10.f, kAllLayers, QueryTriggers::Ignore));
}

TEST_F(Contacts, DestroyingFromInsideAContactCallIsSafe) {
    const Pass p = LaunchThroughZone();
    p.zoneLog->then = [&](const std::string& what) {
        if (what == "enter")
            scene.Destroy(*p.ball);
    };
    Steps(10);
    EXPECT_EQ(p.zoneLog->Count("enter"), 1);
    EXPECT_EQ(p.zoneLog->Count("stay"), 0) << "the stay of that step is dropped with the ball";
    EXPECT_EQ(p.zoneLog->Count("exit"), 0);
    EXPECT_EQ(world.colliderCount(), 1u);
}

TEST_F(Contacts, StaysArriveInColliderIdOrder) {
    auto& zone = Box("zone", Vec3(0.f), Vec3(4.f));
    zone.SetTrigger(true);
    auto& log = zone.gameObject().AddComponent<ContactLog>();
    // Ids ascend with creation; positions descend, so spatial order is the reverse.
    for (int i = 0; i < 5; ++i) {
        auto& s = Sphere("b" + std::to_string(i), {1.5f - 0.7f * float(i), 0.f, 0.f}, 0.2f);
        Body(s.gameObject());
    }
    Steps(2);
    Log expected;
    for (int i = 0; i < 5; ++i)
        expected.push_back({"enter", "b" + std::to_string(i), 1}),
            expected.push_back({"stay", "b" + std::to_string(i), 1});
    for (int i = 0; i < 5; ++i)
        expected.push_back({"stay", "b" + std::to_string(i), 2});
    EXPECT_EQ(log.entries, expected);
}

TEST_F(Contacts, CollisionEnterOnceWhenABodyLandsWithTheNormalTowardsTheReceiver) {
    auto& ground = Box("ground", {0.f, -0.5f, 0.f}, {10.f, 1.f, 10.f});
    auto& groundLog = ground.gameObject().AddComponent<ContactLog>();
    auto& crate = Box("crate", {0.f, 1.f, 0.f});
    crate.gameObject().AddComponent<Rigidbody>();
    auto& crateLog = crate.gameObject().AddComponent<ContactLog>();
    Steps(100); // lands, then rests for over a second
    EXPECT_EQ(crateLog.Count("collision"), 1);
    EXPECT_EQ(groundLog.Count("collision"), 1);
    EXPECT_EQ(crateLog.lastCollision.gameObject, &ground.gameObject());
    EXPECT_EQ(crateLog.lastCollision.rigidbody, nullptr);
    EXPECT_EQ(groundLog.lastCollision.rigidbody, crate.gameObject().GetComponent<Rigidbody>());
    EXPECT_GT(crateLog.lastCollision.normal.y, 0.9f);
    EXPECT_LT(groundLog.lastCollision.normal.y, -0.9f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST_F(Contacts, LayerMatrixDecidesWhoCollidesAndWhoTriggers) {
    struct Case {
        bool ignore;
        bool trigger;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ignore " << c.ignore << " trigger " << c.trigger);
        Scene s;
        auto& w = s.AddSubsystem<PhysicsWorld>();
        w.SetGravity(Vec3(0.f));
        if (c.ignore)
            w.IgnoreLayerCollision(10, 11);
        EXPECT_EQ(w.GetIgnoreLayerCollision(11, 10), c.ignore);
        auto make = [&](const char* name, float x, float vx, int layer) -> GameObject& {
            auto& o = s.CreateObject(name);
            o.layer = layer;
            o.transform().SetPosition({x, 0.f, 0.f});
            o.AddComponent<SphereCollider>(0.5f).SetTrigger(c.trigger && layer == 11);
            o.AddComponent<Rigidbody>().SetVelocity({vx, 0.f, 0.f});
            return o;
        };
        auto& a = make("a", -2.f, 4.f, 10);
        auto& b = make("b", 2.f, -4.f, 11);
        auto& log = a.AddComponent<ContactLog>();
        for (int i = 0; i < 50; ++i)
            s.Frame(kStep);
        const bool touched = !c.ignore;
        EXPECT_EQ(log.Count(c.trigger ? "enter" : "collision"), touched ? 1 : 0);
        EXPECT_EQ(log.Count(c.trigger ? "collision" : "enter"), 0);
        // Bodies that collide stop against each other; the others pass through.
        const bool passed = a.transform().position().x > b.transform().position().x;
        EXPECT_EQ(passed, c.ignore || c.trigger);
    }
}

} // namespace
} // namespace physics_test
