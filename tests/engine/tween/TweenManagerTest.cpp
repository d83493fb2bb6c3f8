/*
 * Checks the easing curves and then the life of single tweens: delay, start value, loops, killing,
 * completing, reuse of slots and the loss of a target. The curve cases call Evaluate and
 * PunchOffset directly. The tween cases start tweens on local variables, move the clock with
 * Advance or with scene frames, and compare the written values and the number of callbacks. Locals
 * that tweens or callbacks refer to have to outlive the updates that use them.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::tween;

namespace {

// Quarter seconds are exact in binary, so expected values need no slack for the clock.
constexpr float kStep = 0.25f;

// The same step goes in as both of Update's times. Cases that need the two to differ run a Scene
// and set its time scale instead.
void Advance(TweenManager& m, int frames, float dt = kStep) {
    for (int i = 0; i < frames; ++i)
        m.Update(dt, dt);
}

// Every curve at interior points, on both halves of the in-out ones, and on every arc of the
// bounces. The values are the curves' closed forms worked out in double precision.
TEST(Ease, CurvesHitTheirKnownValues) {
    struct Case {
        Ease ease;
        float t;
        double expected;
    };
    // The rows can be worked out by hand. Out-quad at 0.3 is 1 - 0.7 * 0.7 = 0.51, and in-expo at
    // 0.3 is 2 to the power -7 = 0.0078125. In-bounce mirrors out-bounce: its value at 0.05 is 1
    // minus out-bounce at 0.95, 1 - 0.98453125 = 0.01546875.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3},
        {Ease::Linear, 0.7f, 0.7},
        {Ease::InSine, 0.3f, 0.10899347581163210},
        {Ease::InSine, 0.5f, 0.29289321881345248},
        {Ease::OutSine, 0.3f, 0.45399049973954675},
        {Ease::OutSine, 0.5f, 0.70710678118654752},
        {Ease::InOutSine, 0.3f, 0.20610737385376343},
        {Ease::InOutSine, 0.7f, 0.79389262614623657},
        {Ease::InQuad, 0.3f, 0.09},
        {Ease::InQuad, 0.5f, 0.25},
        {Ease::OutQuad, 0.3f, 0.51},
        {Ease::OutQuad, 0.25f, 0.4375},
        {Ease::InOutQuad, 0.3f, 0.18},
        {Ease::InOutQuad, 0.7f, 0.82},
        {Ease::InCubic, 0.3f, 0.027},
        {Ease::InCubic, 0.7f, 0.343},
        {Ease::OutCubic, 0.3f, 0.657},
        {Ease::OutCubic, 0.7f, 0.973},
        {Ease::InOutCubic, 0.3f, 0.108},
        {Ease::InOutCubic, 0.7f, 0.892},
        {Ease::InQuart, 0.3f, 0.0081},
        {Ease::InQuart, 0.7f, 0.2401},
        {Ease::OutQuart, 0.3f, 0.7599},
        {Ease::OutQuart, 0.7f, 0.9919},
        {Ease::InOutQuart, 0.3f, 0.0648},
        {Ease::InOutQuart, 0.7f, 0.9352},
        {Ease::InExpo, 0.3f, 0.0078125},
        {Ease::InExpo, 0.7f, 0.125},
        {Ease::OutExpo, 0.3f, 0.875},
        {Ease::OutExpo, 0.7f, 0.9921875},
        {Ease::InOutExpo, 0.3f, 0.03125},
        {Ease::InOutExpo, 0.7f, 0.96875},
        {Ease::InBack, 0.3f, -0.08019954},
        {Ease::InBack, 0.7f, 0.09286774},
        {Ease::OutBack, 0.3f, 0.90713226},
        {Ease::OutBack, 0.7f, 1.08019954},
        {Ease::InOutBack, 0.3f, -0.078833484},
        {Ease::InOutBack, 0.7f, 1.078833484},
        {Ease::InElastic, 0.3f, -0.00390625},
        {Ease::InElastic, 0.7f, 0.125},
        {Ease::InElastic, 0.9f, -0.25},
        {Ease::OutElastic, 0.2f, 1.125},
        {Ease::OutElastic, 0.3f, 0.875},
        {Ease::OutElastic, 0.7f, 1.00390625},
        {Ease::InOutElastic, 0.2f, -0.00390625},
        {Ease::InOutElastic, 0.3f, 0.023938888847468056},
        {Ease::InOutElastic, 0.7f, 0.97606111115253194},
        {Ease::OutBounce, 0.2f, 0.3025},
        {Ease::OutBounce, 0.5f, 0.765625},
        {Ease::OutBounce, 0.8f, 0.94},
        {Ease::OutBounce, 0.95f, 0.98453125},
        {Ease::InBounce, 0.05f, 0.01546875},
        {Ease::InBounce, 0.3f, 0.069375},
        {Ease::InBounce, 0.7f, 0.319375},
        {Ease::InOutBounce, 0.3f, 0.045},
        {Ease::InOutBounce, 0.7f, 0.955},
        {Ease::InOutBounce, 0.9f, 0.97},
    };
    // Indexed by the enum's integer value, which relies on the curves being numbered from 0
    // without gaps and on InOutBounce being the last. A curve added after it would escape this
    // check, and its row would index past the end of the array, until the bound is moved.
    int covered[int(Ease::InOutBounce) + 1] = {};
    for (const Case& c : cases) {
        // The inputs and results are floats while the table is in double, so the tolerance covers
        // float rounding only.
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 2e-6) << "ease " << int(c.ease) << " at " << c.t;
        ++covered[int(c.ease)];
    }
    for (int e = 0; e <= int(Ease::InOutBounce); ++e)
        EXPECT_GE(covered[e], 2) << "ease " << e << " has no interior values in the table";
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (int e = 0; e <= int(Ease::InOutBounce); ++e) {
        // Exact equality matters at both ends, because a tween must begin on its start value and
        // finish on its end value without a remainder.
        EXPECT_EQ(Evaluate(Ease(e), 0.f), 0.f) << e;
        EXPECT_EQ(Evaluate(Ease(e), 1.f), 1.f) << e;
        EXPECT_EQ(Evaluate(Ease(e), 2.f), 1.f) << e; // clamped
    }
    // The overshooting curves do overshoot.
    bool overshoots = false;
    // Out-back passes 1 well before its end, for example about 1.08 at 0.7, so the clamp must act
    // on the input time and not on the result.
    for (float t = 0.f; t < 1.f; t += 0.01f)
        overshoots |= Evaluate(Ease::OutBack, t) > 1.f;
    EXPECT_TRUE(overshoots);
}

TEST(Ease, PunchSwingsOutAndBackAndRests) {
    struct Case {
        int vibrato;
        float elasticity;
        bool swingsBelow;
    };
    // With a vibrato of 0 there is a single swing out and back whatever the elasticity. With 10,
    // elasticity 1 lets the value swing to the other side of the start, and elasticity 0 keeps it
    // from doing so.
    for (const Case c :
         {Case{0, 0.f, false}, Case{0, 1.f, false}, Case{10, 1.f, true}, Case{10, 0.f, false}}) {
        float lo = 0.f, hi = 0.f;
        for (int i = 0; i <= 1000; ++i) {
            const float v = PunchOffset(float(i) / 1000.f, c.vibrato, c.elasticity);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // The peak is normalised to 1, so a punch amount is the largest distance reached. The
        // slack is for a peak that falls between two of the 1001 samples.
        EXPECT_NEAR(hi, 1.f, 1e-3f) << c.vibrato;
        EXPECT_EQ(lo < -0.1f, c.swingsBelow) << c.vibrato << " " << c.elasticity;
        EXPECT_EQ(PunchOffset(1.f, c.vibrato, c.elasticity), 0.f);
        EXPECT_EQ(PunchOffset(0.f, c.vibrato, c.elasticity), 0.f);
    }
}

TEST(Tween, DefaultEaseIsOutQuadAndEndIsExact) {
    TweenManager m;
    float v = 0.f;
    int updates = 0, completes = 0;
    Tween t = m.To(&v, 10.f, 1.f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    Advance(m, 2);
    EXPECT_FLOAT_EQ(v, 7.5f); // out-quad at one half
    Advance(m, 2);
    EXPECT_EQ(v, 10.f);
    // The frame that finishes the tween counts as an update too, so 4 frames give 4 updates and
    // one completion.
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    Advance(m, 4);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(m.playingCount(), 0u);
}

TEST(Tween, ManagerDefaultEaseAndPerTweenEase) {
    TweenManager m;
    float a = 0.f, b = 0.f;
    m.defaultEase = Ease::Linear;
    m.To(&a, 1.f, 1.f);
    m.To(&b, 1.f, 1.f).SetEase(Ease::InQuad);
    Advance(m, 2);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.25f);
}

TEST(Tween, DelayWaitsAndStartValueIsReadWhenItBegins) {
    TweenManager m;
    float v = 0.f;
    int updates = 0;
    m.To(&v, 10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f).OnUpdate([&] { ++updates; });
    Advance(m, 1);
    EXPECT_EQ(v, 0.f);
    EXPECT_EQ(updates, 0);
    v = 6.f;       // someone moves it during the delay
    Advance(m, 1); // begins at exactly 0.5 s
    // The start is read as the delay runs out, after the outside write. Had it been read at
    // creation, v would now jump back to 0 and the later value would be 5 instead of 8.
    EXPECT_EQ(v, 6.f);
    Advance(m, 2);
    EXPECT_FLOAT_EQ(v, 8.f); // half way from 6 to 10
    Advance(m, 2);
    EXPECT_EQ(v, 10.f);
}

TEST(Tween, Loops) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<float> expected; // after each quarter second, linear 0 -> 1 over 0.5 s
        bool completes;
    };
    // A loop takes two frames. At a boundary restart already shows the next loop's start, 0, and
    // only the last loop stays on 1. Yoyo shows the turning point instead, so an even count ends
    // on 0 and an odd one on 1. The repeated last value checks that a finished tween stays put.
    const Case cases[] = {
        {"restart x2", 2, LoopType::Restart, {0.5f, 0.f, 0.5f, 1.f, 1.f}, true},
        {"yoyo x2", 2, LoopType::Yoyo, {0.5f, 1.f, 0.5f, 0.f, 0.f}, true},
        {"yoyo x3", 3, LoopType::Yoyo, {0.5f, 1.f, 0.5f, 0.f, 0.5f, 1.f, 1.f}, true},
        {"restart forever", kInfiniteLoops, LoopType::Restart, {0.5f, 0.f, 0.5f, 0.f, 0.5f, 0.f}, false},
        {"yoyo forever", kInfiniteLoops, LoopType::Yoyo, {0.5f, 1.f, 0.5f, 0.f, 0.5f, 1.f}, false},
    };
    for (const Case& c : cases) {
        TweenManager m;
        float v = 0.f;
        int completes = 0;
        Tween t = m.To(&v, 1.f, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completes;
        });
        std::vector<float> seen;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            Advance(m, 1);
            seen.push_back(v);
        }
        EXPECT_EQ(seen, c.expected) << c.name;
        EXPECT_EQ(completes, c.completes ? 1 : 0) << c.name;
        EXPECT_EQ(t.IsActive(), !c.completes) << c.name;
    }
}

TEST(Tween, EndlessLoopKeepsItsPhaseOverALongRun) {
    TweenManager m;
    float v = 0.f;
    m.To(&v, 1.f, 0.5f).SetEase(Ease::Linear).SetLoops(kInfiniteLoops, LoopType::Yoyo);
    // 1000.25 s is 2000 whole loops of 0.5 s and half of another. An even number of loops is
    // behind it, so this one runs forward, and the next frame must reach 1 and not 0.
    Advance(m, 4001); // 1000.25 s
    EXPECT_FLOAT_EQ(v, 0.5f);
    Advance(m, 1);
    EXPECT_FLOAT_EQ(v, 1.f);
}

TEST(Tween, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
    struct Case {
        bool complete;
        int loops;
        float expected;
        int completes;
    };
    // Killed half way through the first of its loops.
    for (const Case c : {Case{false, 1, 0.5f, 0}, Case{true, 1, 1.f, 1}, Case{true, kInfiniteLoops, 1.f, 1},
                         Case{true, 2, 1.f, 1}}) {
        TweenManager m;
        float v = 0.f;
        int completes = 0;
        Tween t = m.To(&v, 1.f, 1.f).SetEase(Ease::Linear).SetLoops(c.loops).OnComplete([&] { ++completes; });
        Advance(m, 2);
        // Half of the 1 s loop has passed. Completing an endless tween ends the loop it is in, and
        // completing two loops also lands on 1 because no yoyo is asked for; OnComplete runs once
        // in either case.
        t.Kill(c.complete);
        EXPECT_EQ(v, c.expected) << c.complete << " " << c.loops;
        EXPECT_EQ(completes, c.completes);
        EXPECT_FALSE(t.IsActive());
        Advance(m, 8);
        EXPECT_EQ(v, c.expected) << "a killed tween must not move again";
        EXPECT_EQ(completes, c.completes);
    }
}

TEST(Tween, KillByTargetReachesOnlyThatTarget) {
    for (const bool complete : {false, true}) {
        TweenManager m;
        float a = 0.f, b = 0.f, c = 0.f;
        int completes = 0;
        // Only the address of key serves as the target, so its value plays no part.
        const int key = 0;
        m.To(&a, 1.f, 1.f).SetEase(Ease::Linear).SetTarget(&key).OnComplete([&] { ++completes; });
        m.To(&b, 1.f, 1.f).SetEase(Ease::Linear).SetTarget(&key).SetDelay(5.f).OnComplete([&] {
            ++completes;
        });
        m.To(&c, 1.f, 1.f).SetEase(Ease::Linear); // keyed on &c by the pointer form
        Advance(m, 1);
        EXPECT_TRUE(m.IsTweening(&key));
        EXPECT_EQ(m.Kill(&key, complete), 2);
        EXPECT_FALSE(m.IsTweening(&key));
        EXPECT_EQ(a, complete ? 1.f : 0.25f);
        EXPECT_EQ(b, complete ? 1.f : 0.f) << "a tween still in its delay completes too";
        EXPECT_EQ(completes, complete ? 2 : 0);
        EXPECT_TRUE(m.IsTweening(&c));
        // Kill does not complete unless told to, so c stays at the quarter it reached in one
        // frame.
        EXPECT_EQ(m.Kill(&c), 1);
        EXPECT_EQ(c, 0.25f);
    }
}

TEST(Tween, KillFromItsOwnUpdateStopsWithoutCompleting) {
    TweenManager m;
    float v = 0.f;
    int completes = 0;
    // Declared before the assignment so that the callback can capture it by reference; the handle
    // is filled in before the first update calls the callback.
    Tween t;
    t = m.To(&v, 1.f, 1.f).OnUpdate([&] { t.Kill(); }).OnComplete([&] { ++completes; });
    Advance(m, 10);
    EXPECT_EQ(completes, 0);
    // The value is written before OnUpdate runs, so the first frame's step remains even though the
    // tween ends there.
    EXPECT_GT(v, 0.f);
    EXPECT_LT(v, 1.f);
}

TEST(Tween, StaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
    TweenManager m(1, 1); // one record: the second tween must take the first one's slot
    float a = 0.f, b = 0.f;
    Tween first = m.To(&a, 1.f, kStep);
    Advance(m, 1);
    ASSERT_FALSE(first.IsActive());
    Tween second = m.To(&b, 1.f, 1.f).SetEase(Ease::Linear);
    // first still names the slot that second now occupies, but not the same use of it, so both
    // calls are ignored. Had the delay reached second, b would still be 0 after two frames instead
    // of 0.5.
    first.SetDelay(100.f).Kill();
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(m.capacity(), 2u) << "the slot was reused, not a new one taken";
    Advance(m, 2);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST(Tween, TypesInterpolate) {
    TweenManager m;
    m.defaultEase = Ease::Linear;
    Vec2 v2{0.f};
    Vec3 v3{0.f};
    Vec4 colour{1.f, 1.f, 1.f, 0.f};
    Quat q = math::Identity();
    m.To(&v2, Vec2(2.f, -2.f), 1.f);
    m.To(&v3, Vec3(1.f, 2.f, 3.f), 1.f);
    m.To(&colour, Vec4(1.f, 1.f, 1.f, 1.f), 1.f);
    m.To(&q, math::Euler(0.f, 90.f, 0.f), 1.f);
    Advance(m, 2);
    EXPECT_FLOAT_EQ(v2.x, 1.f);
    EXPECT_FLOAT_EQ(v2.y, -1.f);
    EXPECT_FLOAT_EQ(v3.z, 1.5f);
    EXPECT_FLOAT_EQ(colour.w, 0.5f);
    // Half of a 90 degree turn must be 45 degrees. The angle between the rotations is compared,
    // not the components, since q and -q are the same rotation.
    EXPECT_NEAR(math::QuatAngle(q, math::Euler(0.f, 45.f, 0.f)), 0.f, 0.01f);
    Advance(m, 2);
    EXPECT_NEAR(math::QuatAngle(q, math::Euler(0.f, 90.f, 0.f)), 0.f, 0.01f);
}

TEST(Tween, PunchLeavesAndReturnsToItsStart) {
    for (const int vibrato : {0, 10}) {
        TweenManager m;
        Vec3 s{1.f};
        float far = 0.f;
        int completes = 0;
        m.Punch(&s, Vec3(0.2f), 0.25f, vibrato, 1.f)
            .OnUpdate([&] { far = std::max(far, s.x - 1.f); })
            .OnComplete([&] { ++completes; });
        // Eight frames of 1/30 s make about 0.267 s, just past the 0.25 s duration.
        Advance(m, 8, 1.f / 30.f);
        EXPECT_GT(far, 0.05f) << vibrato;
        // The offset never exceeds the punch amount of 0.2 beyond rounding. The lower bound is
        // loose because so few frames can miss the peak.
        EXPECT_LE(far, 0.2f + 1e-5f) << vibrato;
        EXPECT_EQ(s, Vec3(1.f)) << vibrato;
        EXPECT_EQ(completes, 1);
    }
}

TEST(Tween, TweensStartedByCallbacksMoveFromTheNextFrame) {
    TweenManager m;
    float v = 0.f, w = 0.f;
    // The callback starts a tween while the manager is in the middle of Update. The new tween must
    // not take part in that same pass, so w is still 0 after it and gets its first quarter a frame
    // later.
    m.To(&v, 1.f, kStep).OnComplete([&] { m.To(&w, 1.f, 1.f).SetEase(Ease::Linear); });
    Advance(m, 1);
    EXPECT_EQ(v, 1.f);
    EXPECT_EQ(w, 0.f);
    Advance(m, 1);
    EXPECT_FLOAT_EQ(w, 0.25f);
}

TEST(Tween, GrowsPastItsReserve) {
    TweenManager m(4, 1);
    // Fifty tweens against a reserve of 4 force the storage to grow. The vector has its full size
    // before the loop, because the tweens keep pointers to its elements.
    std::vector<float> values(50, 0.f);
    for (float& v : values)
        m.To(&v, 2.f, 0.5f);
    Advance(m, 2);
    for (const float v : values)
        EXPECT_EQ(v, 2.f);
}

// A component whose object the test destroys.
class Body : public Component {};

TEST(Tween, DeadTargetIsDroppedWithoutBeingTouched) {
    Scene scene;
    auto& m = scene.AddSubsystem<TweenManager>();
    auto& go = scene.CreateObject("popup");
    auto& body = go.AddComponent<Body>();
    int writes = 0, completes = 0;
    // The getter and setter form lets the test count writes, so a setter call after the target is
    // gone would show up even if no value changed.
    Tween t = m.To([] { return 0.f; }, [&](float) { ++writes; }, 1.f, 1.f).SetTarget(body).OnComplete([&] {
        ++completes;
    });
    scene.Frame(1.f / 30.f);
    EXPECT_EQ(writes, 1);
    scene.Destroy(go);
    for (int i = 0; i < 40; ++i)
        scene.Frame(1.f / 30.f);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(t.IsActive());
    // The tween has already been dropped, so a completing kill by the old address finds nothing
    // and returns 0.
    EXPECT_EQ(m.Kill(&body, true), 0);
    EXPECT_EQ(completes, 0) << "completing a dead target's tween must not run it either";
}

TEST(Tween, UnscaledTweensIgnoreTimeScale) {
    Scene scene;
    auto& m = scene.AddSubsystem<TweenManager>();
    scene.time().timeScale = 0.f;
    float scaled = 0.f, unscaled = 0.f;
    m.To(&scaled, 1.f, 0.5f);
    m.To(&unscaled, 1.f, 0.5f).SetUnscaled();
    // 16 frames are about 0.533 s of real time, past the 0.5 s duration, while the scaled clock
    // stands still at a time scale of 0.
    for (int i = 0; i < 16; ++i)
        scene.Frame(1.f / 30.f);
    EXPECT_EQ(scaled, 0.f);
    EXPECT_EQ(unscaled, 1.f);
}

TEST(Tween, SceneShutdownDropsTweensWithoutCallbacks) {
    int completes = 0;
    float v = 0.f;
    {
        // The inner block destroys the scene while the tween is barely begun. completes and v sit
        // outside it, so they are still valid during the teardown and can be checked after it.
        Scene scene;
        auto& m = scene.AddSubsystem<TweenManager>();
        m.To(&v, 1.f, 1.f).OnComplete([&] { ++completes; });
        scene.Frame(1.f / 30.f);
    }
    EXPECT_EQ(completes, 0);
}

} // namespace
