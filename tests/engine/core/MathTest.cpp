/*
 * Pins down the engine's math conventions, the transform hierarchy and the ends of the random
 * ranges. Angles are in degrees, +Z is forward, and a positive yaw turns forward towards +X; the
 * transform checks build on these. Transform tests set local or world values on a small chain of
 * objects and read the other kind back, so a wrong order of steps shows as a wrong position.
 * Random is static, so tests that depend on its state seed it first.
 */
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// Carries on after a failed component. Failures are reported at the lines below, so looping
// callers need a SCOPED_TRACE to show which case it was.
void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, HalfTurnAboutYPointsForwardToMinusZ) {
    // A half turn gives -Z whichever way it goes; only the quarter turn to +X shows the sign of
    // the rotation.
    ExpectVec(math::Euler(0.f, 180.f, 0.f) * math::kForward, {0.f, 0.f, -1.f});
    ExpectVec(math::Euler(0.f, 90.f, 0.f) * math::kForward, {1.f, 0.f, 0.f});
}

TEST(Math, EulerAppliesZThenXThenY) {
    const Quat q = math::Euler(30.f, 45.f, 60.f);
    // Quaternion products act on a vector from right to left: 60 degrees about forward come first,
    // then 30 about right, then 45 about up.
    const Quat expected = math::AngleAxis(45.f, math::kUp) * math::AngleAxis(30.f, math::kRight) *
                          math::AngleAxis(60.f, math::kForward);
    // q and -q are the same rotation, so the dot product may be 1 or -1 and its absolute value has
    // to be compared.
    EXPECT_NEAR(std::fabs(glm::dot(q, expected)), 1.f, 1e-6f);
    const Vec3 back = math::EulerAngles(q);
    ExpectVec(back, {30.f, 45.f, 60.f}, 1e-3f);
}

TEST(Math, NormalizeAndLookRotationEdgeCases) {
    // A length of 1e-6 counts as zero and gives the zero vector, not a unit vector along X.
    ExpectVec(math::Normalize({1e-6f, 0.f, 0.f}), Vec3(0.f));
    ExpectVec(math::Normalize({3.f, 0.f, 4.f}), {0.6f, 0.f, 0.8f});
    const Quat id = math::LookRotation(Vec3(0.f));
    EXPECT_FLOAT_EQ(id.w, 1.f);
    // Direction and up are parallel, so their cross product is zero and gives no right axis.
    // Another axis has to step in, or the result would be NaN.
    const Quat up = math::LookRotation(math::kUp, math::kUp);
    EXPECT_TRUE(std::isfinite(up.w) && std::isfinite(up.x));
    ExpectVec(up * math::kForward, math::kUp);
    ExpectVec(math::LookRotation({1.f, 0.f, 0.f}) * math::kForward, {1.f, 0.f, 0.f});
    EXPECT_EQ(math::Angle(Vec3(0.f), {1.f, 0.f, 0.f}), 0.f);
    EXPECT_NEAR(math::Angle({1.f, 0.f, 0.f}, {0.f, 0.f, 1.f}), 90.f, 1e-4f);
}

TEST(Math, SlerpClampsItsFactor) {
    const Quat a = math::Identity();
    const Quat b = math::Euler(0.f, 90.f, 0.f);
    // Unclamped, a factor of 3 would go on to 270 degrees and -1 back to -90.
    EXPECT_NEAR(std::fabs(glm::dot(math::Slerp(a, b, 3.f), b)), 1.f, 1e-6f);
    EXPECT_NEAR(std::fabs(glm::dot(math::Slerp(a, b, -1.f), a)), 1.f, 1e-6f);
}

// Interpolation clamps its factor; the inverse gives the factor back, clamped, and 0 for a
// range of no width.
TEST(Math, LerpAndInverseLerpClampToTheirEnds) {
    struct Case {
        float a, b, t, lerp;
    };
    // Worked values: 2 + (6 - 2) * 0.25 = 3, and for the falling range 6 + (2 - 6) * 0.25 = 5.
    // Factors of -1 and 3 must stop at 2 and 6.
    const Case cases[] = {
        {2.f, 6.f, 0.25f, 3.f}, {2.f, 6.f, 0.f, 2.f},   {2.f, 6.f, 1.f, 6.f},    {2.f, 6.f, -1.f, 2.f},
        {2.f, 6.f, 3.f, 6.f},   {6.f, 2.f, 0.25f, 5.f}, {-4.f, 4.f, 0.75f, 2.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " to " << c.b << " at " << c.t);
        EXPECT_FLOAT_EQ(math::Lerp(c.a, c.b, c.t), c.lerp);
        ExpectVec(math::Lerp(Vec3(c.a, 0.f, -c.a), Vec3(c.b, 1.f, -c.b), c.t),
                  {c.lerp, std::clamp(c.t, 0.f, 1.f), -c.lerp});
        // The way back cannot restore a clamped factor: t = 3 gave 6, and 6 gives 1.
        EXPECT_FLOAT_EQ(math::InverseLerp(c.a, c.b, c.lerp), std::clamp(c.t, 0.f, 1.f));
    }
    EXPECT_FLOAT_EQ(math::InverseLerp(2.f, 6.f, 9.f), 1.f);
    EXPECT_FLOAT_EQ(math::InverseLerp(2.f, 6.f, -9.f), 0.f);
    // b - a is 0 here; a plain division would give NaN for 3 and infinity for 7.
    EXPECT_EQ(math::InverseLerp(3.f, 3.f, 3.f), 0.f);
    EXPECT_EQ(math::InverseLerp(3.f, 3.f, 7.f), 0.f);
}

// Turning towards a rotation goes at most the given angle, lands exactly on it when it is
// close enough, and takes the short way round.
TEST(Math, RotateTowardsStepsAtMostTheGivenAngle) {
    const Quat from = math::Identity();
    const Quat to = math::Euler(0.f, 90.f, 0.f);
    struct Case {
        float maxDegrees;
        float yaw; // expected heading afterwards
    };
    // The rotations are 90 degrees apart: 89 stops just short, 90 arrives, and 500 must not
    // overshoot.
    for (const Case c :
         {Case{30.f, 30.f}, Case{0.f, 0.f}, Case{89.f, 89.f}, Case{90.f, 90.f}, Case{500.f, 90.f}}) {
        SCOPED_TRACE(c.maxDegrees);
        const Quat q = math::RotateTowards(from, to, c.maxDegrees);
        ExpectVec(q * math::kForward, {std::sin(glm::radians(c.yaw)), 0.f, std::cos(glm::radians(c.yaw))});
        EXPECT_NEAR(math::QuatAngle(from, q), c.yaw, 1e-2f);
    }
    // -q is the same rotation as q: already there.
    const Quat flipped = -to;
    // The dot product of the two is -1; without its absolute value the angle would come out as 360
    // degrees.
    EXPECT_NEAR(math::QuatAngle(to, flipped), 0.f, 1e-4f);
    EXPECT_NEAR(std::fabs(glm::dot(math::RotateTowards(to, flipped, 1.f), to)), 1.f, 1e-6f);
    // From a heading of 170 to -170 degrees is 20 degrees through 180, not 340 back.
    const Quat q = math::RotateTowards(math::Euler(0.f, 170.f, 0.f), math::Euler(0.f, -170.f, 0.f), 10.f);
    ExpectVec(q * math::kForward, {0.f, 0.f, -1.f}, 1e-4f);
}

TEST(Transform, ParentingConvertsBetweenLocalAndWorld) {
    Scene scene;
    auto& parent = scene.CreateObject("p");
    parent.transform().SetPosition({1.f, 0.f, 2.f});
    parent.transform().SetRotation(math::Euler(0.f, 180.f, 0.f));
    parent.transform().SetLocalScale(Vec3(2.f));
    auto& child = scene.CreateObject("c", &parent.transform());
    child.transform().SetLocalPosition({0.f, 0.f, 1.f});
    // Parent scale, rotation and position apply in that order: (0, 0, 1) becomes (0, 0, 2), the
    // half turn makes it (0, 0, -2), and adding (1, 0, 2) gives (1, 0, 0).
    ExpectVec(child.transform().position(), {1.f, 0.f, 0.f});
    ExpectVec(child.transform().forward(), {0.f, 0.f, -1.f});
    ExpectVec(parent.transform().InverseTransformPoint({1.f, 0.f, 0.f}), {0.f, 0.f, 1.f});

    // Reparenting keeps the world pose.
    child.transform().SetParent(nullptr);
    ExpectVec(child.transform().position(), {1.f, 0.f, 0.f});
    // The parent's scale of 2 has moved into the child's own local scale, as no parent is left to
    // supply it.
    ExpectVec(child.transform().lossyScale(), Vec3(2.f));
    EXPECT_EQ(parent.transform().childCount(), 0);
}

TEST(Transform, ParentingUnderItselfOrADescendantIsRefused) {
    Scene scene;
    auto& root = scene.CreateObject("root");
    auto& mid = scene.CreateObject("mid", &root.transform());
    auto& leaf = scene.CreateObject("leaf", &mid.transform());
    root.transform().SetPosition({3.f, 0.f, 0.f});
    // Each of these would close a loop and leave the walk up to the root without an end.
    for (Transform* under : {&root.transform(), &mid.transform(), &leaf.transform()}) {
        root.transform().SetParent(under);
        EXPECT_EQ(root.transform().parent(), nullptr);
    }
    mid.transform().SetParent(&leaf.transform());
    EXPECT_EQ(mid.transform().parent(), &root.transform());
    EXPECT_EQ(leaf.transform().parent(), &mid.transform());
    ExpectVec(leaf.transform().position(), {3.f, 0.f, 0.f});
    // Deactivating still walks a finite hierarchy.
    root.SetActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
}

// World values are kept between reads; each change anywhere up the chain must show in the
// leaf's next read exactly as a freshly built chain with the same local values gives it.
TEST(Transform, KeptWorldValuesFollowEveryChangeUpTheChain) {
    // root holds mid and mid holds leaf; other stands apart as a second root. Members are
    // initialised in declaration order, so the scene must come first and each parent before its
    // child.
    struct Chain {
        Scene scene;
        Transform& root = scene.CreateObject("root").transform();
        Transform& mid = scene.CreateObject("mid", &root).transform();
        Transform& leaf = scene.CreateObject("leaf", &mid).transform();
        Transform& other = scene.CreateObject("other").transform();
        Chain() {
            root.SetLocalPosition({1.f, 2.f, 3.f});
            root.SetLocalRotation(math::Euler(10.f, 20.f, 30.f));
            mid.SetLocalPosition({0.5f, 0.f, -1.f});
            mid.SetLocalScale({2.f, 1.f, 0.5f});
            leaf.SetLocalPosition({0.f, 0.25f, 1.f});
            leaf.SetLocalRotation(math::Euler(0.f, 45.f, 0.f));
        }
    };
    const auto change = std::vector<std::pair<const char*, void (*)(Chain&)>>{
        {"root local position",
         [](Chain& c) {
             c.root.SetLocalPosition({-2.f, 0.f, 1.f});
         }},
        {"root local rotation", [](Chain& c) { c.root.SetLocalRotation(math::Euler(0.f, 90.f, 0.f)); }},
        {"root euler angles",
         [](Chain& c) {
             c.root.SetLocalEulerAngles({5.f, 0.f, 0.f});
         }},
        {"root rotate",
         [](Chain& c) {
             c.root.Rotate({0.f, 15.f, 0.f});
         }},
        {"mid local scale",
         [](Chain& c) {
             c.mid.SetLocalScale({1.f, 3.f, 1.f});
         }},
        {"mid world position",
         [](Chain& c) {
             c.mid.SetPosition({4.f, 4.f, 4.f});
         }},
        {"mid world rotation", [](Chain& c) { c.mid.SetRotation(math::Euler(0.f, 0.f, 60.f)); }},
        {"mid look at",
         [](Chain& c) {
             c.mid.LookAt({0.f, 10.f, 0.f});
         }},
        {"leaf translate",
         [](Chain& c) {
             c.leaf.Translate({0.f, 1.f, 0.f});
         }},
        {"mid moved under other, world kept", [](Chain& c) { c.mid.SetParent(&c.other); }},
        {"mid moved under other, locals kept", [](Chain& c) { c.mid.SetParent(&c.other, false); }},
        {"mid unparented", [](Chain& c) { c.mid.SetParent(nullptr, false); }},
    };
    for (const auto& [name, apply] : change) {
        SCOPED_TRACE(name);
        Chain kept;
        // Without this offset, mid moved under other with its locals kept would have the same
        // world values as mid unparented, and a wrong parent would go unnoticed.
        kept.other.SetLocalPosition({0.f, -3.f, 0.f});
        // Reads fill every kept value of the chain first.
        (void)kept.leaf.position(), (void)kept.leaf.rotation(), (void)kept.leaf.lossyScale();
        const std::uint32_t leafVersion = kept.leaf.poseVersion();
        const std::uint32_t otherVersion = kept.other.poseVersion();
        apply(kept);
        // A change at or above leaf must raise its version, while other's must stay, even when mid
        // is hung under it: gaining a child does not move the parent.
        EXPECT_GT(kept.leaf.poseVersion(), leafVersion);
        EXPECT_EQ(kept.other.poseVersion(), otherVersion);

        // The same local values and parents on a chain never read before.
        Chain fresh;
        fresh.other.SetLocalPosition({0.f, -3.f, 0.f});
        for (auto [from, to] :
             {std::pair{&kept.root, &fresh.root}, {&kept.mid, &fresh.mid}, {&kept.leaf, &fresh.leaf}}) {
            // Finds the fresh chain's counterpart of the kept parent, as the two chains live in
            // separate scenes. Passing false skips the world-pose conversion; the locals are
            // overwritten next anyway.
            to->SetParent(from->parent() == &kept.other  ? &fresh.other
                          : from->parent() == &kept.root ? &fresh.root
                          : from->parent() == &kept.mid  ? &fresh.mid
                                                         : nullptr,
                          false);
            // World setters and reparenting have ended up in the local values by now, so copying
            // these three is enough.
            to->SetLocalPosition(from->localPosition());
            to->SetLocalRotation(from->localRotation());
            to->SetLocalScale(from->localScale());
        }
        for (auto [k, f] : {std::pair{&kept.mid, &fresh.mid}, {&kept.leaf, &fresh.leaf}}) {
            // Bit for bit: kept values are the walk's own results, not approximations.
            EXPECT_EQ(k->position(), f->position());
            EXPECT_EQ(k->rotation(), f->rotation());
            EXPECT_EQ(k->lossyScale(), f->lossyScale());
        }
    }
}

TEST(Random, RangesIncludeOrExcludeTheirEnds) {
    Random::Seed(7);
    bool sawMax = false;
    for (int i = 0; i < 20000; ++i) {
        const int v = Random::Range(5, 10);
        // Integers exclude the upper end, floats may reach it. ASSERT stops at the first bad draw
        // instead of reporting thousands.
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 10);
        // 9 is the largest value allowed; 20000 draws from five values must hit it unless the
        // range ends too early.
        sawMax |= v == 9;
        const float f = Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
    }
    EXPECT_TRUE(sawMax);
    EXPECT_EQ(Random::Range(3, 3), 3);
}

TEST(Random, FloatRangeNeverStepsPastItsEnds) {
    // -5 + (-0.896908045 + 5) * 1 rounds to -0.896907806 without the clamp.
    const float hi = -0.896908045f;
    EXPECT_LE(Random::Lerp(-5.f, hi, 1.f), hi);
    EXPECT_EQ(Random::Lerp(-3.f, 5.f, 0.f), -3.f);
    // With the ends reversed, a clamp has to put them in order first, as std::clamp with low above
    // high is undefined.
    EXPECT_EQ(Random::Lerp(5.f, -3.f, 1.f), -3.f);
    EXPECT_EQ(Random::Lerp(2.f, 2.f, 0.5f), 2.f);
}

TEST(Random, SameSeedSameSequence) {
    Random::Seed(42);
    const float a = Random::value();
    const int b = Random::Range(0, 1000);
    Random::Seed(42);
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
}

} // namespace
