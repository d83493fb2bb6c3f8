/*
 * Checks how coroutines and delayed calls started by a component advance with the frames of its
 * scene. A routine runs to its first wait inside StartRoutine and goes on during later calls to
 * Scene::Frame, so the tests step frames by hand and read the counters that routines and callbacks
 * leave behind. They also check that a component's pending work ends when it is destroyed.
 */
#include "Destroyer.h"
#include "engine/core/Scene.h"

#include <array>
#include <cstddef>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

class Host : public Component {
public:
    int ticks = 0;
    int timerRuns = 0;
    bool finished = false;

    // The wait follows the count, so n frames are needed to finish: with 3, ticks is 1 at the
    // start, 2 and 3 after two frames, and the third frame only leaves the loop and sets finished.
    Routine CountFrames(int n) {
        for (int i = 0; i < n; ++i) {
            ++ticks;
            co_await NextFrame{};
        }
        finished = true;
    }
    Routine AfterSeconds(float s) {
        co_await WaitForSeconds{s};
        finished = true;
    }
    // The condition reads the flag through the pointer at each check, so the bool must live as
    // long as the routine.
    Routine UntilFlag(const bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        finished = true;
    }
};

constexpr float kFrame = 1.f / 30.f;

// Keeps N bytes of its own in its frame across two frames and counts itself intact when they
// come back as written: frames that overlap, or memory reused under a live frame, spoil them.
template <std::size_t N> Routine KeepBytes(unsigned char seed, int& intact) {
    // The array is used again after the waits, so it has to live in the coroutine's own frame,
    // which makes N set the frame's size.
    std::array<unsigned char, N> bytes;
    // The sum wraps at 256: with seed 200, byte 56 holds 0. The check after the waits repeats the
    // same cast.
    for (std::size_t i = 0; i < N; ++i)
        bytes[i] = static_cast<unsigned char>(seed + i);
    co_await NextFrame{};
    co_await NextFrame{};
    bool same = true;
    for (std::size_t i = 0; i < N; ++i)
        same = same && bytes[i] == static_cast<unsigned char>(seed + i);
    intact += same;
}

// Frames of every size, beyond what the scene reserved, made before any scene as well as
// in it, and made again once earlier ones are gone.
TEST(Routines, FramesOfEverySizeKeepTheirOwnMemory) {
    // Declared ahead of the routines and the scene because the coroutines write to it by
    // reference.
    int intact = 0;
    Routine early = KeepBytes<96>(200, intact); // no scene yet: its frame is the heap's
    Scene scene;
    scene.scheduler().Reserve(4, 0);
    auto& h = scene.CreateObject("h").AddComponent<Host>();
    h.StartRoutine(std::move(early));
    // Starts at 1 for the early routine; three rounds of 12 times 4 bring it to 145.
    int started = 1;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 12; ++i) {
            // Seeds are 0 to 11, 40 to 51 and 80 to 91, so two frames of one size never hold the
            // same bytes and an overlap shows.
            const auto seed = static_cast<unsigned char>(round * 40 + i);
            h.StartRoutine(KeepBytes<8>(seed, intact));
            h.StartRoutine(KeepBytes<300>(seed, intact));
            h.StartRoutine(KeepBytes<1500>(seed, intact));
            h.StartRoutine(KeepBytes<5000>(seed, intact)); // beyond the pooled sizes
            started += 4;
        }
        // Each routine waits twice, so two frames finish the whole round and the next one can
        // reuse its memory.
        scene.Frame(kFrame);
        scene.Frame(kFrame);
    }
    EXPECT_EQ(intact, started);
    EXPECT_EQ(scene.scheduler().runningCount(), 0u);
}

TEST(Routines, RunToFirstWaitAtOnceThenOncePerFrame) {
    Scene scene;
    auto& h = scene.CreateObject("h").AddComponent<Host>();
    h.StartRoutine(h.CountFrames(3));
    EXPECT_EQ(h.ticks, 1);
    scene.Frame(kFrame);
    EXPECT_EQ(h.ticks, 2);
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    EXPECT_EQ(h.ticks, 3);
    EXPECT_TRUE(h.finished);
    EXPECT_EQ(scene.scheduler().runningCount(), 0u);
}

TEST(Routines, WaitForSecondsUsesScaledGameTime) {
    Scene scene;
    auto& h = scene.CreateObject("h").AddComponent<Host>();
    scene.time().timeScale = 0.5f;
    // Half a second of game time at half speed is one real second, or 30 frames.
    h.StartRoutine(h.AfterSeconds(0.5f));
    for (int i = 0; i < 29; ++i) // 29 frames of 1/30 s real = 0.483 s of game time... at half speed 0.48 s
        scene.Frame(kFrame * 1.f);
    EXPECT_FALSE(h.finished);
    // Frame 30 lands on about 0.5 s, where rounding could decide either way; frame 31, at about
    // 0.517 s, is clearly past it.
    for (int i = 0; i < 2; ++i)
        scene.Frame(kFrame);
    EXPECT_TRUE(h.finished);
}

TEST(Routines, StoppedWhenComponentDisabledOrDestroyed) {
    Scene scene;
    auto& h = scene.CreateObject("h").AddComponent<Host>();
    h.StartRoutine(h.AfterSeconds(0.1f));
    // Disabling ends the routine for good: enabling again does not resume it, though ten frames
    // are well past its 0.1 s.
    h.SetEnabled(false);
    h.SetEnabled(true);
    for (int i = 0; i < 10; ++i)
        scene.Frame(kFrame);
    EXPECT_FALSE(h.finished);

    auto& g = scene.CreateObject("g").AddComponent<Host>();
    g.StartRoutine(g.AfterSeconds(0.1f));
    scene.Destroy(g.gameObject());
    // No frame has run since Destroy, so the routine must have been dropped inside that call.
    EXPECT_EQ(scene.scheduler().runningCount(), 0u);
}

TEST(Routines, StopRoutineByIdAndWaitUntil) {
    Scene scene;
    auto& h = scene.CreateObject("h").AddComponent<Host>();
    bool flag = false;
    const RoutineId id = h.StartRoutine(h.UntilFlag(&flag));
    EXPECT_TRUE(scene.scheduler().IsRunning(id));
    scene.Frame(kFrame);
    EXPECT_FALSE(h.finished);
    flag = true;
    scene.Frame(kFrame);
    EXPECT_TRUE(h.finished);

    h.finished = false;
    flag = false;
    const RoutineId id2 = h.StartRoutine(h.UntilFlag(&flag));
    h.StopRoutine(id2);
    // With the flag true, a routine that was still waiting would finish in the next frame.
    flag = true;
    scene.Frame(kFrame);
    EXPECT_FALSE(h.finished);
}

// Starts its routines from its per-frame call, as game code does, and notes the frames.
class FrameStarter : public Component {
public:
    std::vector<Routine (FrameStarter::*)()> toStart;
    long startedIn = -1;
    std::vector<long> resumedIn;

    Routine OneFrame() {
        co_await NextFrame{};
        resumedIn.push_back(time().frameCount());
    }
    Routine NoTime() {
        co_await WaitForSeconds{0.f};
        resumedIn.push_back(time().frameCount());
    }
    Routine AlreadyTrue() {
        co_await WaitUntil{[] { return true; }};
        resumedIn.push_back(time().frameCount());
    }

protected:
    void OnUpdate() override {
        if (toStart.empty())
            return;
        startedIn = time().frameCount();
        for (auto fn : toStart)
            StartRoutine((this->*fn)());
        // Emptied so that the routines start in one frame only.
        toStart.clear();
    }
};

TEST(Routines, AWaitBegunDuringAFrameIsOverInTheNextFrameAtTheEarliest) {
    Scene scene;
    auto& h = scene.CreateObject("h").AddComponent<FrameStarter>();
    // An idle first frame, numbered 0, so the routines start in frame 1.
    scene.Frame(kFrame);
    h.toStart = {&FrameStarter::OneFrame, &FrameStarter::NoTime, &FrameStarter::AlreadyTrue};
    scene.Frame(kFrame);
    ASSERT_EQ(h.startedIn, 1);
    EXPECT_TRUE(h.resumedIn.empty());
    scene.Frame(kFrame);
    // A wait of zero seconds and a condition that already holds still cost a frame, just like
    // NextFrame.
    EXPECT_EQ(h.resumedIn, (std::vector<long>{2, 2, 2}));
}

TEST(Timers, DelayedCallRunsOnceWhenDueAndCancelAllRemovesIt) {
    Scene scene;
    auto& h = scene.CreateObject("h").AddComponent<Host>();
    h.Invoke("Show", 0.1f, [&] { ++h.timerRuns; });
    EXPECT_TRUE(h.IsInvoking("Show"));
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    EXPECT_EQ(h.timerRuns, 0);
    // The third frame reaches about 0.1 s, where rounding matters; the fourth, at 0.133 s, is
    // surely past it.
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    EXPECT_EQ(h.timerRuns, 1);
    EXPECT_FALSE(h.IsInvoking("Show"));

    h.Invoke("Show", 0.1f, [&] { ++h.timerRuns; });
    h.Invoke("Hide", 0.1f, [&] { ++h.timerRuns; });
    h.CancelInvoke();
    for (int i = 0; i < 10; ++i)
        scene.Frame(kFrame);
    EXPECT_EQ(h.timerRuns, 1);
}

TEST(Timers, RepeatingWithZeroFirstDelayRunsAtOnceThenEveryInterval) {
    Scene scene;
    auto& h = scene.CreateObject("h").AddComponent<Host>();
    h.InvokeRepeating("Offset", 0.f, 0.2f, [&] { ++h.timerRuns; });
    // The first call happens inside InvokeRepeating, before any frame; the next are due at 0.2 s
    // and 0.4 s, which are frames 6 and 12.
    EXPECT_EQ(h.timerRuns, 1);
    for (int i = 0; i < 6; ++i) // 0.2 s
        scene.Frame(kFrame);
    EXPECT_EQ(h.timerRuns, 2);
    for (int i = 0; i < 6; ++i)
        scene.Frame(kFrame);
    EXPECT_EQ(h.timerRuns, 3);
    h.CancelInvoke("Offset");
    for (int i = 0; i < 12; ++i)
        scene.Frame(kFrame);
    EXPECT_EQ(h.timerRuns, 3);
}

using enginetest::Destroyer;

TEST(Timers, StopTheMomentTheirComponentIsDestroyed) {
    Scene scene;
    auto& killer = scene.CreateObject("killer").AddComponent<Destroyer>();
    auto& h = scene.CreateObject("h").AddComponent<Host>();
    Ref<Host> ref(&h);
    int runs = 0;
    int runsOnDestroyed = 0;
    // The reference reads null from Destroy on, so a call that came after it would be counted
    // separately.
    auto count = [&] {
        ++runs;
        runsOnDestroyed += !ref;
    };
    // First due in frame 2, at 0.067 s; with a zero interval it would run again in frame 3, the
    // frame in which the killer strikes before the timers.
    h.InvokeRepeating("EveryFrame", 0.05f, 0.f, count);
    h.Invoke("Later", 0.1f, count);
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    ASSERT_EQ(runs, 1);
    killer.victim = &h;
    scene.Frame(kFrame); // the object is removed at the end of this frame
    EXPECT_EQ(runsOnDestroyed, 0);
    EXPECT_EQ(runs, 1);

    auto& g = scene.CreateObject("g").AddComponent<Host>();
    g.Invoke("Later", 0.f, [&] { ++runs; });
    scene.Destroy(g);
    // The component's memory stays until the frame ends, so it can still be asked here.
    EXPECT_FALSE(g.IsInvoking("Later"));
}

TEST(Timers, DieWithTheirComponent) {
    Scene scene;
    auto& h = scene.CreateObject("h").AddComponent<Host>();
    int runs = 0;
    h.Invoke("Later", 0.05f, [&] { ++runs; });
    scene.Destroy(h);
    // The call would have been due in the second of these frames.
    for (int i = 0; i < 5; ++i)
        scene.Frame(kFrame);
    EXPECT_EQ(runs, 0);
}

} // namespace
