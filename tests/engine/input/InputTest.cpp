/*
 * Checks how queued input events turn into per-frame touch, key, mouse and axis state. A
 * ScriptedInput collects events, NextFrame marks where one frame's share ends, and each Update
 * takes the next share; the queries then describe that frame until the following Update. Began,
 * down and up states last one frame, so the tests must step exactly as the script does. The last
 * tests check that components see the same state during a scene frame and that points with a
 * top-left origin are flipped.
 */
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 30.f;

class InputFrames : public ::testing::Test {
protected:
    // Switches off both couplings between mouse and touch, so that events of one kind do not
    // appear as the other. touchesAsMouse is global to the application: it is saved before being
    // overwritten, and the destructor puts it back for other tests.
    InputFrames() {
        touchesAsMouse = Application::settings().touchesAsMouse;
        Application::settings().touchesAsMouse = false;
        input.settings.mouseDrivesTouch = false;
    }
    ~InputFrames() override { Application::settings().touchesAsMouse = touchesAsMouse; }

    ScriptedInput& script() { return *input.scripted(); }
    void Frame(float dt = kFrame) { input.Update(dt); }

    InputSystem input;
    bool touchesAsMouse = true;
};

// Expected state of touch 0 after one frame; with a count of 0 the other fields are not looked at.
struct Seen {
    int count;
    int fingerId;
    TouchPhase phase;
    Vec2 position;
    Vec2 delta;
};

void ExpectTouch(const InputSystem& in, const Seen& s) {
    ASSERT_EQ(in.touchCount(), s.count);
    if (s.count == 0)
        return;
    const Touch& t = in.GetTouch(0);
    EXPECT_EQ(t.fingerId, s.fingerId);
    EXPECT_EQ(t.phase, s.phase);
    EXPECT_EQ(t.position, s.position);
    EXPECT_EQ(t.deltaPosition, s.delta);
}

TEST_F(InputFrames, TouchGoesThroughItsPhasesFrameByFrame) {
    // The two moves go from (100, 200) by way of (110, 195) to (130, 190), one delta of (30, -10).
    // The later move to the same point keeps the touch stationary, and the end adds its own delta
    // of 10.
    script()
        .TouchBegan(3, {100.f, 200.f})
        .NextFrame()
        .TouchMoved(3, {110.f, 195.f})
        .TouchMoved(3, {130.f, 190.f})
        .NextFrame()
        .NextFrame()
        .TouchMoved(3, {130.f, 190.f}) // no real movement
        .NextFrame()
        .TouchEnded(3, {140.f, 190.f});
    const Seen frames[] = {
        {1, 3, TouchPhase::Began, {100.f, 200.f}, {0.f, 0.f}},
        {1, 3, TouchPhase::Moved, {130.f, 190.f}, {30.f, -10.f}}, // moves of one frame add up
        {1, 3, TouchPhase::Stationary, {130.f, 190.f}, {0.f, 0.f}},
        {1, 3, TouchPhase::Stationary, {130.f, 190.f}, {0.f, 0.f}},
        {1, 3, TouchPhase::Ended, {140.f, 190.f}, {10.f, 0.f}},
        {0, 0, TouchPhase::Began, {}, {}},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        Frame();
        ExpectTouch(input, frames[i]);
    }
}

TEST_F(InputFrames, TapInsideOneFrameStillShowsBeganThenEnded) {
    // Finger 0 goes down and up within one frame. Its end is held back to the next Update, or code
    // polling once per frame would miss the tap; finger 1 is not delayed.
    script().TouchBegan(0, {5.f, 5.f}).TouchEnded(0).TouchBegan(1, {50.f, 50.f});
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(5.f, 5.f)) << "ends where it was";
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Stationary);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1) << "the remaining touch moves up to index 0";
    script().TouchCanceled(1);
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began) << "out of range reads as a default touch";
}

TEST_F(InputFrames, KeyDownOnlyInTheFrameItWentDown) {
    script().KeyDown(Key::Space).NextFrame().KeyDown(Key::Space).NextFrame().NextFrame().KeyUp(Key::Space);
    // Frame by frame: press, repeated press, nothing, release, nothing. held is already false in
    // the frame of the release.
    struct State {
        bool down, held, up;
    } frames[] = {
        {true, true, false},  {false, true, false}, // a repeated press while held is no new press
        {false, true, false}, {false, false, true}, {false, false, false},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        Frame();
        EXPECT_EQ(input.GetKeyDown(Key::Space), frames[i].down);
        EXPECT_EQ(input.GetKey(Key::Space), frames[i].held);
        EXPECT_EQ(input.GetKeyUp(Key::Space), frames[i].up);
        EXPECT_FALSE(input.GetKeyDown(Key::Q));
    }
    // Press and release together: down in one frame, up in the next.
    script().KeyDown(Key::KeypadPlus).KeyUp(Key::KeypadPlus).KeyDown(Key::Q);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::KeypadPlus));
    EXPECT_TRUE(input.GetKeyDown(Key::Q)) << "other keys are not held back";
    Frame();
    EXPECT_TRUE(input.GetKeyUp(Key::KeypadPlus));
    EXPECT_FALSE(input.GetKey(Key::KeypadPlus));
}

TEST_F(InputFrames, MouseButtonsAndPosition) {
    // Button events carry a position too, and the last one in a frame wins: (10, 20) is replaced
    // by (30, 40) before the first read.
    script()
        .MouseMove({10.f, 20.f})
        .MouseDown(0, {30.f, 40.f})
        .NextFrame()
        .MouseMove({35.f, 45.f})
        .NextFrame()
        .MouseUp(0, {50.f, 60.f});
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButton(1));
    EXPECT_EQ(input.mousePosition(), Vec2(30.f, 40.f));
    Frame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.mousePosition(), Vec2(35.f, 45.f));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.mousePosition(), Vec2(50.f, 60.f));
    EXPECT_EQ(input.touchCount(), 0) << "the mouse drives no touch when told not to";
    EXPECT_FALSE(input.GetMouseButton(7));
}

TEST_F(InputFrames, MouseDrivesTouchZeroWhenAsked) {
    input.settings.mouseDrivesTouch = true;
    script()
        .MouseDown(0, {30.f, 40.f})
        .NextFrame()
        .MouseMove({35.f, 50.f})
        .NextFrame()
        .MouseUp(0, {35.f, 50.f});
    Frame();
    // The mouse appears as finger 0. It is released where it last was, so the final delta is zero.
    ExpectTouch(input, {1, 0, TouchPhase::Began, {30.f, 40.f}, {0.f, 0.f}});
    Frame();
    ExpectTouch(input, {1, 0, TouchPhase::Moved, {35.f, 50.f}, {5.f, 10.f}});
    Frame();
    ExpectTouch(input, {1, 0, TouchPhase::Ended, {35.f, 50.f}, {0.f, 0.f}});
    // Moving the pointer with no button down makes no touch.
    script().MouseMove({1.f, 1.f});
    Frame();
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputFrames, TouchesReportedAsMouseFollowTheApplicationSetting) {
    struct Case {
        bool asMouse;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asMouse);
        Application::settings().touchesAsMouse = c.asMouse;
        // A system with its own default settings; the fixture's mouseDrivesTouch = false does not
        // apply to it.
        InputSystem in;
        // Finger 4 comes first and stands for the mouse. Its release brings the button up although
        // finger 5 is still down.
        in.scripted()->TouchBegan(4, {7.f, 8.f}).TouchBegan(5, {70.f, 80.f}).NextFrame().TouchEnded(4);
        in.Update(kFrame);
        EXPECT_EQ(in.GetMouseButtonDown(0), c.asMouse);
        EXPECT_EQ(in.mousePosition(), c.asMouse ? Vec2(7.f, 8.f) : Vec2(0.f)) << "only the first finger";
        EXPECT_EQ(in.touchCount(), 2) << "and the mouse made no touch of its own";
        in.Update(kFrame);
        EXPECT_EQ(in.GetMouseButtonUp(0), c.asMouse);
    }
}

TEST_F(InputFrames, HorizontalAxisIsSmoothedAndSnapsOnReversal) {
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.f);
    script().KeyDown(Key::RightArrow);
    const float dt = 0.1f; // 3 units/s: 0.3 per frame
    Frame(dt);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-5f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.f);
    for (int i = 0; i < 5; ++i)
        Frame(dt);
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.f) << "clamped at 1";
    script().KeyUp(Key::RightArrow);
    Frame(dt);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.7f, 1e-5f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.f);
    script().KeyDown(Key::A); // the other way, while still positive: through 0 at once
    Frame(dt);
    // From 0.7 a gradual way back would give 0.4; the reversal drops to 0 first and then takes the
    // step to -0.3.
    EXPECT_NEAR(input.GetAxis("Horizontal"), -0.3f, 1e-5f);
    script().KeyDown(Key::D); // both ways at once cancel out
    Frame(dt);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.f);
    // A is still held, so the target is 0 and the value climbs back from -0.3 by 0.3.
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.f, 1e-5f);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.f);
    EXPECT_EQ(input.GetAxis("Sideways"), 0.f);
}

TEST(InputScene, ComponentsSeeThisFramesInputThroughTheFacade) {
    struct Watcher : Component {
        std::vector<bool> downs;
        std::vector<int> touches;
        void OnUpdate() override {
            downs.push_back(Input::GetKeyDown(Key::Q));
            touches.push_back(Input::touchCount());
        }
    };
    Scene scene;
    // The scene has to update this before the components; otherwise the key press would show up
    // one frame late in downs.
    auto& input = scene.AddSubsystem<InputSystem>();
    auto& w = scene.CreateObject("w").AddComponent<Watcher>();
    // Frame 0 has both presses, frame 1 nothing and frame 2 the end of the touch. An ended touch
    // still counts in its frame, so the counts are 1, 1, 1, 0.
    input.scripted()->KeyDown(Key::Q).TouchBegan(0, {1.f, 2.f}).NextFrame().NextFrame().TouchEnded(0);
    for (int i = 0; i < 4; ++i)
        scene.Frame(kFrame);
    EXPECT_EQ(w.downs, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(w.touches, (std::vector<int>{1, 1, 1, 0}));
}

TEST(InputBackendEdge, TopLeftPointsTurnIntoBottomLeftOnes) {
    // Only y changes, to height - y: 1920 - 100 = 1820. The top edge maps to the full height.
    EXPECT_EQ(FromTopLeft({10.f, 100.f}, 1920.f), Vec2(10.f, 1820.f));
    EXPECT_EQ(FromTopLeft({0.f, 0.f}, 1920.f), Vec2(0.f, 1920.f));
}

} // namespace
