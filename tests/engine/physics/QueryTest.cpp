/*
 * Checks what a physics world answers to ray, line and sphere-overlap queries, and how masks,
 * trigger settings and late placement updates change those answers. The hand-placed tests put down
 * a few colliders, query the world and compare with distances worked out from the sizes: a unit
 * box at z = 2 is met at 1.5. Queries answer from placements and layers the world took over
 * earlier, so a moved or relayered collider needs a step, or a sync for a move, before the answer
 * changes. The final test has no fixed answers and compares the world with a plain loop over the
 * colliders instead. The layer-name test uses no world, but a static table that it resets before
 * and after.
 */
#include "PhysicsFixture.h"
#include "engine/physics/Layers.h"

#include <algorithm>
#include <array>
#include <random>

namespace physics_test {
namespace {

using PhysicsQueries = PhysicsTest;

TEST_F(PhysicsQueries, RayReturnsClosestHitOnTheMaskedLayers) {
    // Unit boxes ahead on +Z: near one on layer 8, middle on 9, far on 8.
    Box("near", {0.f, 0.f, 2.f}, Vec3(1.f), 8);
    Box("middle", {0.f, 0.f, 4.f}, Vec3(1.f), 9);
    Box("far", {0.f, 0.f, 6.f}, Vec3(1.f), 8);
    // A unit box is met half a unit before its centre, so the three front faces lie at 1.5, 3.5
    // and 5.5. The last row masks out the near box and stops at 3, short of the middle one's 3.5.
    struct Case {
        std::uint32_t mask;
        float maxDistance;
        const char* expected; // nullptr: no hit
        float distance;
    } cases[] = {
        {kAllLayers, PhysicsWorld::kInfinity, "near", 1.5f},
        {1u << 9, PhysicsWorld::kInfinity, "middle", 3.5f},
        {1u << 8, PhysicsWorld::kInfinity, "near", 1.5f},
        {1u << 3, PhysicsWorld::kInfinity, nullptr, 0.f},
        {kAllLayers, 1.4f, nullptr, 0.f},
        {kAllLayers, 1.5f, "near", 1.5f}, // a hit exactly at the end of the ray counts
        {1u << 9, 3.f, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " max " << c.maxDistance);
        const auto hit = world.Raycast(Vec3(0.f), {0.f, 0.f, 1.f}, c.maxDistance, c.mask);
        // Fatal on purpose: past this check, and the skip below, both the hit and the expected
        // name are known to exist, so neither is read when null.
        ASSERT_EQ(hit.has_value(), c.expected != nullptr);
        // The yes-or-no query has to agree with the full one for misses too, so it is compared
        // before the misses are skipped.
        EXPECT_EQ(world.RaycastAny(Vec3(0.f), {0.f, 0.f, 1.f}, c.maxDistance, c.mask), hit.has_value());
        if (!hit)
            continue;
        EXPECT_EQ(hit->gameObject->name(), c.expected);
        EXPECT_EQ(&hit->collider->gameObject(), hit->gameObject);
        EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
        // The ray starts at the origin with a unit direction along +Z, so the hit point's z equals
        // the distance.
        ExpectNear(hit->point, {0.f, 0.f, c.distance});
        ExpectNear(hit->normal, {0.f, 0.f, -1.f});
    }
}

// The ray starts at the centre of the inner collider, which must not report itself. The next box
// at z = 5 is met at its front face, 5 - 0.5 = 4.5.
TEST_F(PhysicsQueries, RayStartingInsideAColliderHitsTheNextOne) {
    struct Case {
        const char* shape;
    } cases[] = {{"box"}, {"sphere"}, {"capsule"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        // A fresh scene for each shape keeps the inner collider of the previous round out of the
        // ray's way. The queries go to this scene's world, not to the fixture's.
        Scene s;
        auto& w = s.AddSubsystem<PhysicsWorld>();
        auto& inner = s.CreateObject("inner");
        if (std::string(c.shape) == "box")
            inner.AddComponent<BoxCollider>(Vec3(2.f));
        else if (std::string(c.shape) == "sphere")
            inner.AddComponent<SphereCollider>(1.f);
        else
            inner.AddComponent<CapsuleCollider>(0.5f, 3.f, CapsuleCollider::Z);
        auto& next = s.CreateObject("next");
        next.transform().SetPosition({0.f, 0.f, 5.f});
        next.AddComponent<BoxCollider>();

        const auto hit = w.Raycast(Vec3(0.f), {0.f, 0.f, 1.f});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject, &next);
        EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
        // From outside, the same collider is hit first.
        const auto outside = w.Raycast({0.f, 0.f, -3.f}, {0.f, 0.f, 1.f});
        ASSERT_TRUE(outside);
        // The distance is left unchecked because it depends on the shape: the box and the sphere
        // begin at z = -1, the capsule of length 3 at z = -1.5.
        EXPECT_EQ(outside->gameObject, &inner);
    }
}

// The four targets stand apart along different axes, so each ray meets just the one named in its
// row.
TEST_F(PhysicsQueries, RayAgainstEachShapeReportsDistanceAndNormal) {
    auto& ball = Sphere("ball", {0.f, 0.f, 10.f}, 1.f);
    // The height of 3 includes the caps: the pill reaches from y = -1.5 to 1.5 and is straight
    // between -1 and 1. A ray at y = 0.8 therefore meets the side, and one coming down from y = 5
    // meets the cap after 3.5.
    auto& pill = Object("pill", {5.f, 0.f, 0.f}).AddComponent<CapsuleCollider>(0.5f, 3.f, CapsuleCollider::Y);
    auto& turned = Object("turned", {0.f, 5.f, 0.f});
    turned.transform().SetRotation(math::Euler(0.f, 0.f, 45.f));
    turned.AddComponent<BoxCollider>(Vec3(1.f));
    auto& scaled = Object("scaled", {-5.f, 0.f, 0.f});
    scaled.transform().SetLocalScale({4.f, 1.f, 1.f});
    // The scale of 4 along x turns the centre offset 0.25 into 1 and the half size 0.5 into 2. The
    // box is then centred at x = -4 with its near face at x = -2, which is the 5 - 1 - 2 expected
    // below.
    scaled.AddComponent<BoxCollider>(Vec3(1.f), Vec3(0.25f, 0.f, 0.f));
    (void)ball;
    (void)pill;
    // Half the diagonal of a unit square, about 0.707: how far the edge of the turned box reaches
    // below its centre, so the ray going up meets it at about 4.293.
    const float diag = std::sqrt(0.5f);
    struct Case {
        Vec3 origin, direction;
        const char* expected;
        float distance;
        Vec3 normal;
    } cases[] = {
        {Vec3(0.f), {0.f, 0.f, 1.f}, "ball", 9.f, {0.f, 0.f, -1.f}},
        {{5.f, 0.8f, -3.f}, {0.f, 0.f, 1.f}, "pill", 2.5f, {0.f, 0.f, -1.f}},    // side of the cylinder
        {{5.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, "pill", 3.5f, {0.f, 1.f, 0.f}},      // top cap
        {Vec3(0.f), {0.f, 1.f, 0.f}, "turned", 5.f - diag, {-diag, -diag, 0.f}}, // corner of a rotated box
        {Vec3(0.f),
         {-1.f, 0.f, 0.f},
         "scaled",
         5.f - 1.f - 2.f,
         {1.f, 0.f, 0.f}}, // scale applies to centre too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto hit = world.Raycast(c.origin, c.direction);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject->name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        if (std::string(c.expected) != "turned")
            ExpectNear(hit->normal, c.normal);
        else
            EXPECT_GT(glm::dot(hit->normal, c.normal), 0.7f); // either face at the edge
    }
}

TEST_F(PhysicsQueries, LinecastStopsAtTheEndPoint) {
    Box("wall", {0.f, 0.f, 5.f}); // front face at z = 4.5
    EXPECT_FALSE(world.Linecast(Vec3(0.f), {0.f, 0.f, 4.4f}));
    // This end lies 0.1 past the face, the one above 0.1 short of it. The distance comes back in
    // world units, 4.5, not as a fraction of the line's length.
    const auto hit = world.Linecast(Vec3(0.f), {0.f, 0.f, 4.6f});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
    // Backwards from beyond the wall, the far face is hit.
    const auto back = world.Linecast({0.f, 0.f, 9.f}, Vec3(0.f));
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->distance, 3.5f, 1e-5f);
    ExpectNear(back->normal, {0.f, 0.f, 1.f});
    // A line between equal points and a ray with a zero direction have nowhere to go; both must
    // come back as a miss.
    EXPECT_FALSE(world.Linecast({0.f, 0.f, 1.f}, {0.f, 0.f, 1.f}));
    EXPECT_FALSE(world.Raycast(Vec3(0.f), Vec3(0.f)));
}

TEST_F(PhysicsQueries, SphereOverlapIsCappedAtTheBufferAndOrderedById) {
    // Created in this order (ids ascending), placed in the reverse order along x.
    std::vector<SphereCollider*> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(
            &Sphere("s" + std::to_string(i), {float(5 - i) * 0.3f, 0.f, 0.f}, 0.2f, i % 2 ? 10 : 11));
    // Leaving and rejoining the world keeps a collider's place in the order.
    made[1]->gameObject().SetActive(false);
    made[1]->gameObject().SetActive(true);

    // All six spheres touch the probe, but the buffer holds four. The result is the number
    // written, not the number found, and the entries kept are the lowest ids, not the nearest
    // colliders.
    std::array<Collider*, 4> small{};
    ASSERT_EQ(world.OverlapSphereNonAlloc(Vec3(0.7f, 0.f, 0.f), 5.f, small), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(small[size_t(i)], made[size_t(i)]) << i;

    std::array<Collider*, 10> big{};
    // The spheres with odd numbers are on layer 10, so the mask leaves s1, s3 and s5, still in id
    // order.
    ASSERT_EQ(world.OverlapSphereNonAlloc(Vec3(0.7f, 0.f, 0.f), 5.f, big, 1u << 10), 3);
    EXPECT_EQ(big[0], made[1]);
    EXPECT_EQ(big[1], made[3]);
    EXPECT_EQ(big[2], made[5]);

    // Only those actually touching: s5 at x 0 and s4 at 0.3, not s3 at 0.6.
    ASSERT_EQ(world.OverlapSphereNonAlloc(Vec3(-0.05f, 0.f, 0.f), 0.2f, big), 2);
    // Two radii of 0.2 touch within 0.4: s5 is 0.05 away, s4 0.35 and s3 0.65. s4 comes first
    // although s5 is nearer, because ids decide the order.
    EXPECT_EQ(big[0], made[4]);
    EXPECT_EQ(big[1], made[5]);
    // With no room in the buffer the answer is 0 even though two spheres touch, so an empty buffer
    // cannot be used to count matches.
    EXPECT_EQ(world.OverlapSphereNonAlloc(Vec3(-0.05f, 0.f, 0.f), 0.2f, std::span<Collider*>{}), 0);
}

TEST_F(PhysicsQueries, SphereOverlapTestsTheExactShape) {
    // A long thin box turned 45°: its bounds reach the probe, the box does not.
    auto& bar = Object("bar", Vec3(0.f));
    bar.transform().SetRotation(math::Euler(0.f, 45.f, 0.f));
    bar.AddComponent<BoxCollider>(Vec3(0.2f, 0.2f, 6.f));
    std::array<Collider*, 2> out{};
    // The turn lays the long axis along x = z, and the bar's bounds reach about 2.19 in x and z.
    // This probe is inside those bounds but about 2.5 from the bar; the mirrored one sits on the
    // axis, 2.55 from the centre and within the half length of 3.
    EXPECT_EQ(world.OverlapSphereNonAlloc({1.8f, 0.f, -1.8f}, 0.3f, out), 0);
    EXPECT_EQ(world.OverlapSphereNonAlloc({1.8f, 0.f, 1.8f}, 0.3f, out), 1);
}

TEST_F(PhysicsQueries, TriggersAreHitUnlessTheQueryOrTheWorldSaysOtherwise) {
    Box("zone", {0.f, 0.f, 2.f}).SetTrigger(true);
    Box("wall", {0.f, 0.f, 4.f});
    const Vec3 o(0.f), d(0.f, 0.f, 1.f);
    EXPECT_EQ(world.Raycast(o, d)->gameObject->name(), "zone");
    EXPECT_EQ(world.Raycast(o, d, 100.f, kAllLayers, QueryTriggers::Ignore)->gameObject->name(), "wall");
    // Within 3 only the zone is in reach.
    EXPECT_TRUE(world.RaycastAny(o, d, 3.f));
    EXPECT_FALSE(world.RaycastAny(o, d, 3.f, kAllLayers, QueryTriggers::Ignore));
    EXPECT_FALSE(world.RaycastAny(o, Vec3(0.f), 3.f));
    std::array<Collider*, 4> out{};
    // The probe spans z = 2 to 4 and touches both the zone, which ends at 2.5, and the wall, which
    // starts at 3.5. Ignoring triggers leaves the wall alone.
    EXPECT_EQ(world.OverlapSphereNonAlloc({0.f, 0.f, 3.f}, 1.f, out, kAllLayers, QueryTriggers::Ignore), 1);
    // The world's setting decides for queries that don't state a choice; the explicit Collide
    // below still finds the zone.
    world.SetQueriesHitTriggers(false);
    EXPECT_EQ(world.Raycast(o, d)->gameObject->name(), "wall");
    EXPECT_EQ(world.Raycast(o, d, 100.f, kAllLayers, QueryTriggers::Collide)->gameObject->name(), "zone");
}

// Setting a transform does not by itself move the collider for queries. The face distances 4.5,
// 7.5 and 2.5 belong to the centres 5, 8 and 3, and show which placement was used.
TEST_F(PhysicsQueries, MovedStaticColliderIsSeenAfterTheNextStepOrASync) {
    auto& box = Box("box", {0.f, 0.f, 5.f});
    box.transform().SetPosition({0.f, 0.f, 8.f});
    // The last step's placement still stands.
    EXPECT_NEAR(world.Raycast(Vec3(0.f), {0.f, 0.f, 1.f})->distance, 4.5f, 1e-5f);
    world.SyncTransforms();
    EXPECT_NEAR(world.Raycast(Vec3(0.f), {0.f, 0.f, 1.f})->distance, 7.5f, 1e-5f);
    box.transform().SetPosition({0.f, 0.f, 3.f});
    Steps(1);
    EXPECT_NEAR(world.Raycast(Vec3(0.f), {0.f, 0.f, 1.f})->distance, 2.5f, 1e-5f);
}

TEST_F(PhysicsQueries, HitOnAChildColliderNamesTheRigidbodyTransform) {
    auto& root = Object("tank", Vec3(0.f, 0.f, 5.f));
    Body(root);
    root.AddComponent<BoxCollider>();
    auto& turret = scene.CreateObject("turret", &root.transform());
    turret.transform().SetLocalPosition({0.f, 2.f, 0.f});
    turret.AddComponent<SphereCollider>(0.5f);
    // At y = 2 the ray passes over the root's own box, whose top is at 0.5, and can meet only the
    // turret.
    const auto hit = world.Raycast({0.f, 2.f, 0.f}, {0.f, 0.f, 1.f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &turret);
    EXPECT_EQ(hit->rigidbody, root.GetComponent<Rigidbody>());
    // The hit's transform and game object can belong to different objects: the first follows the
    // rigidbody, the second the collider. Code that wants the collider's own transform has to go
    // through the game object.
    EXPECT_EQ(hit->transform, &root.transform());
    // The static facade answers for the current scene.
    const auto same = Physics::Raycast({0.f, 2.f, 0.f}, {0.f, 0.f, 1.f});
    ASSERT_TRUE(same);
    EXPECT_EQ(same->collider, hit->collider);
}

TEST_F(PhysicsQueries, LayerThatCollidesWithNothingIsLeftToQueries) {
    constexpr int kGround = 8;
    // The loop covers the ground's own layer as well; with no layer left to collide with, the
    // ground drops out of the simulated count.
    for (int l = 0; l < kLayerCount; ++l)
        world.IgnoreLayerCollision(kGround, l);
    Box("ground", {0.f, -0.5f, 0.f}, {10.f, 1.f, 10.f}, kGround);
    auto& ball = Sphere("ball", {0.f, 2.f, 0.f});
    ball.gameObject().AddComponent<Rigidbody>();
    EXPECT_EQ(world.simulatedCount(), 1u) << "only the ball is simulated";
    // The ball hangs in the path of this ray at y = 2, so the mask is what lets the ray reach the
    // ground's top at y = 0.
    const auto hit = world.Raycast({0.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, 10.f, 1u << kGround);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.f, 1e-5f);
    Steps(40); // 0.8 s of free fall: over 3 units
    EXPECT_LT(ball.transform().position().y, -0.5f) << "nothing holds the ball up";

    // Letting the layers collide again brings the ground into the simulation.
    ball.transform().SetPosition({0.f, 2.f, 0.f});
    // Clearing one pair is enough, and the count rises at once, before any step. Just the ball's
    // position was put back; the test does not reset the speed gained in the fall.
    world.IgnoreLayerCollision(kGround, 0, false);
    EXPECT_EQ(world.simulatedCount(), 2u);
    Steps(100);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f) << "resting on the ground";
}

TEST_F(PhysicsQueries, LayerChangeIsPickedUpAtTheNextStep) {
    auto& box = Box("box", {0.f, 0.f, 3.f});
    box.gameObject().layer = 9;
    // The box has already been assigned layer 9 here, yet it still answers to the mask of layer 0
    // until a step has run.
    EXPECT_TRUE(world.Raycast(Vec3(0.f), {0.f, 0.f, 1.f}, 10.f, 1u << 0));
    Steps(1);
    EXPECT_FALSE(world.Raycast(Vec3(0.f), {0.f, 0.f, 1.f}, 10.f, 1u << 0));
    EXPECT_TRUE(world.Raycast(Vec3(0.f), {0.f, 0.f, 1.f}, 10.f, 1u << 9));
}

// The names live in a static table, so the reset at the start drops what earlier tests may have
// set and the one at the end keeps these names from later tests. An unknown name gives -1, and in
// a mask it must add no bit: the result is 256 + 1024, from layers 8 and 10.
TEST(LayerNames, NameToLayerAndMasks) {
    LayerMask::ResetNames();
    LayerMask::SetLayerName(8, "Ground");
    LayerMask::SetLayerName(10, "PlayerUnit");
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(10), "PlayerUnit");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    EXPECT_EQ(LayerMask::GetMask({"Ground", "PlayerUnit", "Nowhere"}), (1u << 8) | (1u << 10));
    LayerMask::ResetNames();
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
}

// Every collider tested one by one, as a plain reference for the queries' answers.
struct Reference {
    // Plain pointers, not owned. Neither method looks at whether a collider is active, so all of
    // them must be active whenever answers are compared.
    std::vector<Collider*> all;
    std::optional<std::pair<Collider*, float>> Ray(Vec3 o, Vec3 d, float reach, std::uint32_t mask) const {
        std::optional<std::pair<Collider*, float>> best;
        for (Collider* c : all) {
            if (!(mask & (1u << c->gameObject().layer)))
                continue;
            // The direction is normalized so that the reach and the reported distance are in world
            // units, whatever the length of the vector passed in.
            const auto h = shape::RayCast(c->geometry(), o, math::Normalize(d), reach);
            // A nearer hit wins, and an exactly equal distance goes to the lower id, so the result
            // does not depend on the order of the list.
            if (h && (!best || h->distance < best->second ||
                      (h->distance == best->second && c->id() < best->first->id())))
                best = std::pair{c, h->distance};
        }
        return best;
    }
    std::vector<Collider*> Overlap(Vec3 center, float radius, std::uint32_t mask) const {
        std::vector<Collider*> out;
        for (Collider* c : all)
            if ((mask & (1u << c->gameObject().layer)) &&
                shape::OverlapsSphere(c->geometry(), center, radius))
                out.push_back(c);
        // Sorted by id and not cut off, so a capped query must equal the first entries of this
        // list.
        std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->id() < b->id(); });
        return out;
    }
};

TEST_F(PhysicsQueries, AnswersMatchTestingEveryColliderWhileBodiesMove) {
    // Moving bodies (leaving their tree leaves), static boxes, pairs of identical colliders
    // at the same spot (equal distances: the lower id must win), some left and re-entered.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-4.f, 4.f), size(0.1f, 0.8f), speed(-2.f, 2.f);
    Reference ref;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> twins;
    for (int i = 0; i < 90; ++i) {
        const Vec3 at(pos(rng), 0.5f * pos(rng), pos(rng));
        const int layer = 8 + i % 3;
        Collider* c = nullptr;
        Collider* twin = nullptr;
        const std::string name = std::to_string(i);
        // Every tenth has a twin of the same shape at the same spot, created later: an equal
        // distance and a higher id.
        const bool twinned = i % 10 == 9;
        if (i % 3 == 0) {
            const Vec3 s(size(rng), size(rng), size(rng));
            c = &Box("b" + name, at, s, layer);
            if (twinned)
                twin = &Box("twin" + name, at, s, layer);
        } else {
            const float r = 0.5f * size(rng);
            c = &Sphere("s" + name, at, r, layer);
            if (twinned)
                twin = &Sphere("twin" + name, at, r, layer);
        }
        ref.all.push_back(c);
        if (twin) {
            ref.all.push_back(twin);
            // The first of the pair is kept, the one with the lower id, so a hit on it shows that
            // the tie went the right way.
            twins.push_back(c);
        }
        // Twins come from i = 9, 19 and so on, all odd, so neither of a pair gets a body here and
        // the two stay at the same spot throughout.
        if (i % 2 == 0) {
            Rigidbody& rb = Body(c->gameObject());
            rb.SetVelocity({speed(rng), 0.f, speed(rng)});
            bodies.push_back(&rb);
        }
    }
    // Each chosen collider is switched back on straight away, so the reference's list still
    // matches the world while the world has had to remove and re-add it.
    for (int i = 0; i < 90; i += 7) {
        ref.all[size_t(i)]->gameObject().SetActive(false);
        ref.all[size_t(i)]->gameObject().SetActive(true);
    }
    std::array<Collider*, 6> buffer{};
    int hits = 0, ties = 0;
    for (int step = 0; step < 40; ++step) {
        Steps(1);
        for (int q = 0; q < 20; ++q) {
            const Vec3 o(pos(rng), 0.5f * pos(rng), pos(rng));
            // Every fourth ray aims straight at a twin pair.
            const Collider* aim = q % 4 == 0 ? twins[size_t(q / 4) % twins.size()] : nullptr;
            // The aimed direction is as long as the way to the twin's centre. Something nearer, or
            // the mask, can still keep the ray from that pair, which is why ties are counted.
            const Vec3 d = aim ? aim->geometry().position - o : Vec3(speed(rng), speed(rng), speed(rng));
            // Layer 9 is in each of these masks: q = 2 gives layers 9 and 10, q = 3 gives 8 and 9,
            // and q = 1 gives 9 alone.
            const std::uint32_t mask = q % 5 == 0 ? kAllLayers : (1u << (8 + q % 3)) | (1u << 9);
            const float reach = q % 3 == 0 ? PhysicsWorld::kInfinity : 6.f;
            const auto want = ref.Ray(o, d, reach, mask);
            const auto got = world.Raycast(o, d, reach, mask);
            ASSERT_EQ(got.has_value(), want.has_value()) << "step " << step << " ray " << q;
            EXPECT_EQ(world.RaycastAny(o, d, reach, mask), want.has_value())
                << "step " << step << " ray " << q;
            if (want) {
                ++hits;
                ties += aim && want->first == aim;
                EXPECT_EQ(got->collider, want->first) << "step " << step << " ray " << q;
                // Compared without a tolerance: the world has to arrive at exactly the float that
                // the direct shape test gives, so even a change in rounding on one side fails
                // here.
                EXPECT_EQ(got->distance, want->second);
            }
            const float radius = 0.2f + 0.1f * float(q);
            const std::vector<Collider*> all = ref.Overlap(o, radius, mask);
            const int n = world.OverlapSphereNonAlloc(o, radius, buffer, mask);
            // The radius grows from 0.2 to 2.1 over the twenty probes, so both a buffer with room
            // left and a full one can occur; the count is the smaller of the matches and 6.
            ASSERT_EQ(size_t(n), std::min(all.size(), buffer.size())) << "step " << step << " sphere " << q;
            for (int k = 0; k < n; ++k)
                EXPECT_EQ(buffer[size_t(k)], all[size_t(k)])
                    << "step " << step << " sphere " << q << " #" << k;
        }
    }
    // The comparison means something only if rays hit, and some hit a twin pair's tie.
    EXPECT_GT(hits, 0);
    EXPECT_GT(ties, 0);
}

} // namespace
} // namespace physics_test
