/*
 * Checks how a sequence lays tweens, pauses and callbacks on one timeline and plays them as the
 * manager's clock moves. Fixture supplies a manager, two floats to animate and a log; Advance
 * steps the clock, and the cases compare the floats and the order of the log entries. Parts have
 * to be added before the first update, because a running sequence refuses them.
 */
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::tween;

namespace {

constexpr float kStep = 0.25f;
using Log = std::vector<std::string>;

void Advance(TweenManager& m, int frames, float dt = kStep) {
    for (int i = 0; i < frames; ++i)
        m.Update(dt, dt);
}

// Tweens write through pointers to a and b and callbacks capture this, so a fixture must stay at
// one address while its manager runs.
struct Fixture {
    TweenManager m;
    float a = 0.f;
    float b = 0.f;
    Log log;

    Fixture() { m.defaultEase = Ease::Linear; }
    Tween TweenA(float duration = 0.5f) {
        return m.To(&a, 1.f, duration).OnComplete([this] { log.push_back("a"); });
    }
    Tween TweenB(float duration = 0.5f) {
        return m.To(&b, 1.f, duration).OnComplete([this] { log.push_back("b"); });
    }
    auto Note(std::string what) {
        return [this, what = std::move(what)] { log.push_back(what); };
    }
};

TEST(Sequence, PartsRunOneAfterAnotherWithCallbacksAndPauses) {
    Fixture f;
    Sequence s = f.m.CreateSequence();
    s.AppendCallback(f.Note("start"))
        .Append(f.TweenA())
        .AppendCallback(f.Note("between"))
        .AppendInterval(0.5f)
        .Append(f.TweenB())
        .OnComplete(f.Note("done"));
    EXPECT_FLOAT_EQ(s.duration(), 1.5f);

    Advance(f.m, 1); // 0.25
    EXPECT_EQ(f.log, (Log{"start"}));
    EXPECT_FLOAT_EQ(f.a, 0.5f);
    Advance(f.m, 1); // 0.5
    EXPECT_EQ(f.log, (Log{"start", "a", "between"}));
    Advance(f.m, 2); // 1.0: the pause is over, b begins
    EXPECT_EQ(f.b, 0.f);
    Advance(f.m, 1);
    EXPECT_FLOAT_EQ(f.b, 0.5f);
    Advance(f.m, 1);
    EXPECT_EQ(f.log, (Log{"start", "a", "between", "b", "done"}));
    EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, OneLongFrameStillRunsEverythingInOrder) {
    Fixture f;
    // b starts from where a left the shared value.
    float shared = 0.f;
    Sequence s = f.m.CreateSequence();
    s.Append(f.m.To(&shared, 4.f, 0.1f))
        .AppendCallback([&] { f.log.push_back("mid " + std::to_string(int(shared))); })
        .Append(f.m.To(&shared, 2.f, 0.1f))
        .OnComplete(f.Note("done"));
    // One 1 s frame covers the whole 0.2 s timeline. The entry "mid 4" shows that the first tween
    // wrote its end value before the callback ran.
    Advance(f.m, 1, 1.f);
    EXPECT_EQ(f.log, (Log{"mid 4", "done"}));
    EXPECT_EQ(shared, 2.f);
}

TEST(Sequence, JoinAndInsertPlaceOnTheTimeline) {
    Fixture f;
    float c = 0.f;
    Sequence s = f.m.CreateSequence();
    // a spans 0 to 1, b joins at a's start and spans 0 to 0.5, and c spans 0.5 to 1.5, so the
    // latest end sets the duration.
    s.Append(f.TweenA(1.f)).Join(f.TweenB(0.5f)).Insert(0.5f, f.m.To(&c, 1.f, 1.f));
    EXPECT_FLOAT_EQ(s.duration(), 1.5f);
    Advance(f.m, 2);
    EXPECT_FLOAT_EQ(f.a, 0.5f);
    EXPECT_EQ(f.b, 1.f); // joined: started with a
    EXPECT_EQ(c, 0.f);
    Advance(f.m, 2);
    EXPECT_FLOAT_EQ(c, 0.5f);
}

TEST(Sequence, NestedDelayShiftsTheTweenAndEaseIsItsOwn) {
    Fixture f;
    float v = 0.f;
    Sequence s = f.m.CreateSequence();
    s.Append(f.m.To(&v, 1.f, 0.5f).SetDelay(0.5f).SetEase(Ease::OutQuad));
    EXPECT_FLOAT_EQ(s.duration(), 1.f);
    Advance(f.m, 2);
    EXPECT_EQ(v, 0.f);
    Advance(f.m, 1);
    // At 0.75 s the tween is half way, and out-quad gives 1 - 0.5 * 0.5 = 0.75; the fixture's
    // linear default would give 0.5.
    EXPECT_FLOAT_EQ(v, 0.75f);
}

TEST(Sequence, RestartLoopsForeverFromTheCapturedStart) {
    // A finger drag: move out, hold, jump back, again and again.
    Fixture f;
    float x = 0.f;
    int moves = 0;
    Sequence s = f.m.CreateSequence();
    // One loop lasts 1 s: 0.5 s moving out, a 0.5 s hold made from the delay of a zero-length
    // tween, then the jump to 0.
    s.Append(f.m.To(&x, 10.f, 0.5f).OnUpdate([&] { ++moves; }))
        .Append(f.m.To(&x, 0.f, 0.f).SetDelay(0.5f))
        .SetLoops(kInfiniteLoops)
        .OnComplete(f.Note("done"));
    Advance(f.m, 2);
    EXPECT_EQ(x, 10.f);
    Advance(f.m, 2); // 1.0: jumped back, second loop begins
    EXPECT_EQ(x, 0.f);
    Advance(f.m, 1);
    EXPECT_FLOAT_EQ(x, 5.f);
    // That makes 45 frames in all. Frames 3, 7 and so on up to 43 fall in a hold, which is 11
    // frames without an update and leaves 34.
    Advance(f.m, 40);
    EXPECT_TRUE(s.IsActive());
    EXPECT_TRUE(f.log.empty());
    // Every frame but the one in each loop's hold, plus the loops' first frames at local 0.
    EXPECT_EQ(moves, 34);
}

TEST(Sequence, FiniteLoopsCountCallbacksAndYoyoPlaysBack) {
    struct Case {
        LoopType type;
        std::vector<float> values; // a after each quarter second, 2 loops of 0.5 s
        Log log;
    };
    // On its way back a yoyo loop passes the callback at time 0 again, but the tween's own
    // completion is not reported, so that log holds a single "a".
    const Case cases[] = {
        // The frame that ends the first loop also begins the second, from the start value.
        {LoopType::Restart, {0.5f, 0.f, 0.5f, 1.f, 1.f}, {"cb", "a", "cb", "a", "done"}},
        {LoopType::Yoyo, {0.5f, 1.f, 0.5f, 0.f, 0.f}, {"cb", "a", "cb", "done"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        Sequence s = f.m.CreateSequence();
        s.AppendCallback(f.Note("cb")).Append(f.TweenA()).SetLoops(2, c.type).OnComplete(f.Note("done"));
        std::vector<float> seen;
        for (size_t i = 0; i < c.values.size(); ++i) {
            Advance(f.m, 1);
            seen.push_back(f.a);
        }
        EXPECT_EQ(seen, c.values) << int(c.type);
        EXPECT_EQ(f.log, c.log) << int(c.type);
    }
}

TEST(Sequence, KillWithoutCompletingSkipsTheRest) {
    for (const bool complete : {false, true}) {
        Fixture f;
        Sequence s = f.m.CreateSequence();
        s.Append(f.TweenA()).AppendCallback(f.Note("cb")).Append(f.TweenB()).OnComplete(f.Note("done"));
        Advance(f.m, 1);
        // Killed at 0.25 s, in the middle of a. With complete set, the remaining parts still
        // finish in timeline order with their callbacks; otherwise a stays at 0.5 and nothing is
        // logged.
        s.Kill(complete);
        EXPECT_FALSE(s.IsActive());
        Advance(f.m, 8);
        if (complete) {
            EXPECT_EQ(f.log, (Log{"a", "cb", "b", "done"}));
            EXPECT_EQ(f.b, 1.f);
        } else {
            EXPECT_TRUE(f.log.empty());
            EXPECT_FLOAT_EQ(f.a, 0.5f);
            EXPECT_EQ(f.b, 0.f);
        }
    }
}

TEST(Sequence, CompletingACountedLoopEndsWhereTheLastLoopLeavesIt) {
    struct Case {
        LoopType type;
        int loops;
        float end;
        Log log;
    };
    // Two yoyo loops end back at 0 and three end at 1. Only forward passes log "a", so three loops
    // give two entries.
    const Case cases[] = {
        {LoopType::Restart, 2, 1.f, {"a", "a", "done"}},
        {LoopType::Yoyo, 2, 0.f, {"a", "done"}},
        {LoopType::Yoyo, 3, 1.f, {"a", "a", "done"}},
        {LoopType::Yoyo, kInfiniteLoops, 1.f, {"a", "done"}}, // endless: the loop it is in
    };
    for (const Case& c : cases) {
        Fixture f;
        Sequence s = f.m.CreateSequence();
        s.Append(f.TweenA()).SetLoops(c.loops, c.type).OnComplete(f.Note("done"));
        Advance(f.m, 1);
        s.Complete();
        EXPECT_FALSE(s.IsActive());
        EXPECT_EQ(f.a, c.end) << int(c.type) << " x" << c.loops;
        EXPECT_EQ(f.log, c.log) << int(c.type) << " x" << c.loops;
    }
}

TEST(Sequence, KillByTargetReachesTheSequenceNotItsParts) {
    Fixture f;
    const int holder = 0;
    Tween part = f.TweenA(1.f).SetTarget(&holder);
    Sequence s = f.m.CreateSequence();
    s.Append(part);
    const int finger = 0;
    s.SetTarget(&finger);
    Advance(f.m, 1);
    // Once appended, the part can't be killed through its own target or its own handle: a still
    // reaches 0.5 at half of its 1 s.
    EXPECT_EQ(f.m.Kill(&holder), 0);
    part.Kill(); // a part goes with its sequence only
    Advance(f.m, 1);
    EXPECT_FLOAT_EQ(f.a, 0.5f);
    EXPECT_EQ(f.m.Kill(&finger), 1);
    EXPECT_FALSE(part.IsActive());
    Advance(f.m, 2);
    EXPECT_FLOAT_EQ(f.a, 0.5f);
}

TEST(Sequence, CannotGrowOnceRunning) {
    Fixture f;
    Sequence s = f.m.CreateSequence();
    s.Append(f.TweenA());
    Advance(f.m, 1);
    // Created after the sequence's first update, so it gets one frame by the end: 0.25 s of 0.5 s
    // is 0.5.
    Tween late = f.TweenB();
    s.Append(late);
    EXPECT_FLOAT_EQ(s.duration(), 0.5f);
    Advance(f.m, 1);
    EXPECT_FLOAT_EQ(f.b, 0.5f) << "refused, so it runs on its own";
}

class Holder : public Component {};

TEST(Sequence, ADeadPartDropsTheWholeSequence) {
    Scene scene;
    auto& m = scene.AddSubsystem<TweenManager>();
    auto& go = scene.CreateObject("finger");
    auto& h = go.AddComponent<Holder>();
    Log log;
    float v = 0.f;
    Sequence s = m.CreateSequence();
    s.AppendInterval(0.1f)
        .Append(m.To(&v, 1.f, 0.5f).SetLink(h))
        .AppendCallback([&] { log.push_back("after"); })
        .OnComplete([&] { log.push_back("done"); });
    // This frame ends at about 0.033 s, inside the 0.1 s interval, so the linked tween has not
    // begun when its object is destroyed. The next 30 frames cover 1 s, more than the 0.6 s
    // timeline.
    scene.Frame(1.f / 30.f);
    scene.Destroy(go);
    for (int i = 0; i < 30; ++i)
        scene.Frame(1.f / 30.f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(v, 0.f);
    EXPECT_FALSE(s.IsActive());
}

} // namespace
