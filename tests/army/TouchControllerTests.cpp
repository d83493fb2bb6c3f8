// The touch controller's answers frame by frame: touch 0 drives them; the primary mouse button
// reports begin and end, and a desktop press picks up what is under the pointer.
#include "army/TouchController.h"
#include "engine/core/Application.h"
#include "engine/input/InputSystem.h"
#include "support/ArmyWorld.h"

#include <gtest/gtest.h>

using armytest::ArmyWorld;

namespace {

struct Answers {
    bool end, began, touch;
    engine::Vec3 position, delta;
};

// The order PlayerController asks in: end, began, touch; the delta last.
Answers Ask(TouchController& t) {
    Answers a;
    a.end = t.IsTouchEnd();
    a.began = t.IsTouchBegan();
    a.touch = t.IsTouch();
    a.position = t.Position();
    a.delta = t.DeltaPosition();
    return a;
}

// Touches reported as mouse input too (the engine's default) or not (the game switches it
// off at start-up): the answers are the same, except that a cancelled touch then also
// releases the simulated mouse button.
class TouchControllerAnswers : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        m_saved = engine::Application::settings().touchesAsMouse;
        engine::Application::settings().touchesAsMouse = GetParam();
    }
    void TearDown() override { engine::Application::settings().touchesAsMouse = m_saved; }

private:
    bool m_saved = true;
};

TEST_P(TouchControllerAnswers, FollowTouchZero) {
    ArmyWorld w;
    TouchController& t = *w.army.touch;
    const engine::Vec2 p1{300.f, 500.f}, p2{340.f, 560.f};
    w.Frames(1);
    Answers a = Ask(t);
    EXPECT_FALSE(a.end || a.began || a.touch);
    EXPECT_EQ(a.delta, engine::Vec3(0.f));

    w.input().TouchBegan(0, p1).NextFrame().TouchMoved(0, p2).NextFrame().TouchEnded(0).NextFrame();
    w.Frames(1);
    a = Ask(t);
    EXPECT_FALSE(a.end);
    EXPECT_TRUE(a.began);
    EXPECT_TRUE(a.touch);
    EXPECT_EQ(a.position, engine::Vec3(p1, 0.f));

    w.Frames(1);
    a = Ask(t);
    EXPECT_FALSE(a.end);
    EXPECT_FALSE(a.began);
    EXPECT_TRUE(a.touch);
    EXPECT_EQ(a.position, engine::Vec3(p2, 0.f));
    EXPECT_EQ(a.delta, engine::Vec3(p2 - p1, 0.f));

    // The release: the position stays where the finger was in its last frame down.
    w.Frames(1);
    t.position = engine::Vec3(1.f, 2.f, 0.f);
    EXPECT_TRUE(t.IsTouchEnd());
    EXPECT_EQ(t.Position(), engine::Vec3(1.f, 2.f, 0.f));

    w.Frames(1);
    a = Ask(t);
    EXPECT_FALSE(a.end || a.began || a.touch);
    EXPECT_EQ(a.delta, engine::Vec3(0.f));
}

TEST_P(TouchControllerAnswers, ACancelledTouchIsNoEndOnTheTouchPath) {
    ArmyWorld w;
    TouchController& t = *w.army.touch;
    w.input()
        .TouchBegan(0, {300.f, 500.f})
        .NextFrame()
        .TouchMoved(0, {320.f, 500.f})
        .NextFrame()
        .TouchCanceled(0);
    w.Frames(3);
    EXPECT_EQ(t.IsTouchEnd(), GetParam()) << "only the simulated mouse button ends it";
    EXPECT_FALSE(t.IsTouchBegan());
}

INSTANTIATE_TEST_SUITE_P(TouchesAsMouse, TouchControllerAnswers, ::testing::Bool());

// A mouse alone (not driving touch 0): begin and end from the button; the press takes the
// pointer's position, so that a desktop drag picks up the unit under it.
TEST(TouchController, MouseButtonReportsBeginAndEnd) {
    ArmyWorld w;
    engine::InputSystem::For(w.scene).settings.mouseDrivesTouch = false;
    TouchController& t = *w.army.touch;
    const engine::Vec2 q{200.f, 700.f};
    w.input().MouseDown(0, q).NextFrame().MouseUp(0, q).NextFrame();
    w.Frames(1);
    Answers a = Ask(t);
    EXPECT_FALSE(a.end);
    EXPECT_TRUE(a.began);
    EXPECT_FALSE(a.touch);
    EXPECT_EQ(a.position, engine::Vec3(q, 0.f));
    w.Frames(1);
    a = Ask(t);
    EXPECT_TRUE(a.end);
    EXPECT_FALSE(a.began);
}

// A desktop drag: the mouse drives touch 0, and the army moves as under a finger.
TEST(TouchController, AMouseDragMovesAUnit) {
    ArmyWorld w;
    w.SetUpArmy({"tank_01"});
    const engine::Vec2 a = w.SlotScreen(0), b = w.SlotScreen(4);
    w.input().MouseDown(0, a).NextFrame();
    for (int k = 1; k <= 4; ++k)
        w.input().MouseMove(glm::mix(a, b, float(k) / 4.f)).NextFrame();
    w.input().MouseUp(0, b).NextFrame();
    w.FlushInput();
    EXPECT_EQ(w.slot(0).Unit(), nullptr);
    ASSERT_NE(w.slot(4).Unit(), nullptr);
    EXPECT_EQ(w.RecordId(4), "tank_01");
}

} // namespace
